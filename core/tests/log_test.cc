/*
 * Runs vemo::Log and the VEMO_REQUIRE check inside a simulated root whose syslog output lands in a
 * host file. The tests read that file back and compare its exact text.
 */
#include "core/log.h"

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "test_root.h"

namespace {

using vemo::testing::ReadHostFile;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

constexpr char kSource[] = "log_test";

// Returns -1 through VEMO_REQUIRE when value is not positive, so the test can see what the macro
// logs and records.
int RequirePositive(int value) {
  VEMO_REQUIRE(0 < value, "0 < value", -1);
  return value;
}

TEST(LogTest, FormatsMessagesWithTheSystemsConventions) {
  TempRoot root;
  ScopedSimulation simulation(root);
  VLIBCErrorSet(VLIBC_ERR_OPEN, "file_get_key_value", 42);
  errno = ENOENT;
  // VEMO_ERROR_FORMAT and VEMO_ERROR_ARGS append the recorded error as "[code function:line]", and
  // %m expands from errno at the time of the call.
  vemo::Log(LOG_ERR, "%s:%d open %s fail (%m)" VEMO_ERROR_FORMAT, kSource, 7, "/etc/x",
            VEMO_ERROR_ARGS);
  EXPECT_EQ(errno, ENOENT);  // logging keeps errno for the caller
  VLIBCErrorSetCode(VLIBC_ERR_NOT_FOUND);
  vemo::Log(LOG_DEBUG, "%s:%d missing" VEMO_ERROR_FORMAT, kSource, 8, VEMO_ERROR_ARGS);
  const std::string long_text(3000, 'x');
  // The 3000-character text checks that a long message reaches the log whole.
  vemo::Log(LOG_WARNING, "%s:%d %s (%m)", kSource, 9, long_text.c_str());
  EXPECT_EQ(ReadHostFile(root.syslog_file()),
            "err\tlog_test:7 open /etc/x fail (No such file or directory)"
            "[0x0900 file_get_key_value:42]\n"
            "debug\tlog_test:8 missing[0x2000 (null):0]\n"
            "warning\tlog_test:9 " +
                long_text + " (No such file or directory)\n");
}

TEST(LogTest, InvalidArgumentLogsTheConditionAndSetsTheCode) {
  TempRoot root;
  ScopedSimulation simulation(root);
  VLIBCErrorSetCode(0);
  EXPECT_EQ(RequirePositive(5), 5);
  EXPECT_EQ(VLIBCErrorCode(), 0);
  EXPECT_EQ(ReadHostFile(root.syslog_file()), "");

  EXPECT_EQ(RequirePositive(0), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0D00);
  EXPECT_STREQ(VLIBCErrorFile(), "log_test");
  // Unlike ReadHostFile above, Syslog() is expected to give N where the line number stands.
  EXPECT_EQ(root.Syslog(), "err\tlog_test:N Invaild Argument (0 < value)=[0]\n");

  // Called directly, InvalidArgument records the code and line it is given.
  vemo::InvalidArgument("file_f_stat", 3, "!(flags & VEMOST_IS_CASELESS)", 0xD900);
  EXPECT_EQ(VLIBCErrorCode(), 0xD900);
  EXPECT_EQ(VLIBCErrorLine(), 3);
}

}  // namespace
