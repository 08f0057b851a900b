#include "core/error.h"

#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "test_root.h"

namespace {

using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

// The state is process-wide and other tests of the program change it: it is taken as
// the process started, before any test runs.
struct ErrorSnapshot {
  int code;
  const char* file;
  int line;
};
const ErrorSnapshot kAtStart = {VLIBCErrorCode(), VLIBCErrorFile(), VLIBCErrorLine()};

TEST(ErrorStateTest, StartsEmptyAndKeepsTheLastFailure) {
  EXPECT_EQ(kAtStart.code, 0);
  EXPECT_EQ(kAtStart.file, nullptr);
  EXPECT_EQ(kAtStart.line, 0);

  VLIBCErrorSet(VLIBC_ERR_OPEN, "file_get_key_value", 12);
  EXPECT_EQ(VLIBCErrorCode(), 0x0900);
  EXPECT_STREQ(VLIBCErrorFile(), "file_get_key_value");
  EXPECT_EQ(VLIBCErrorLine(), 12);

  // A code alone clears the place of the failure.
  VLIBCErrorSetCode(VLIBC_ERR_NOT_FOUND);
  EXPECT_EQ(VLIBCErrorCode(), 0x2000);
  EXPECT_EQ(VLIBCErrorFile(), nullptr);
  EXPECT_EQ(VLIBCErrorLine(), 0);

  // Codes of other subsystems pass through unchanged; only 16 bits are kept.
  VLIBCErrorSet(0x2A17, "updater", 7);
  EXPECT_EQ(VLIBCErrorCode(), 0x2A17);
  VLIBCErrorSetCode(0x12345);
  EXPECT_EQ(VLIBCErrorCode(), 0x2345);
}

TEST(ErrorLogSetTest, AppendsTextVerbatimWithANewline) {
  TempRoot root;
  ScopedSimulation simulation(root);
  root.MakeDir("/var/log");
  EXPECT_EQ(VLIBCErrorLogSet("/var/log/update.log", "first %s %d"), 0);
  EXPECT_EQ(VLIBCErrorLogSet("/var/log/update.log", ""), 0);
  EXPECT_EQ(VLIBCErrorLogSet("/var/log/update.log", "third"), 0);
  EXPECT_EQ(root.Read("/var/log/update.log"), "first %s %d\n\nthird\n");
}

TEST(ErrorLogSetTest, Failures) {
  TempRoot root;
  ScopedSimulation simulation(root);
  VLIBCErrorSetCode(0);
  EXPECT_EQ(VLIBCErrorLogSet(nullptr, "text"), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0D00);
  VLIBCErrorSetCode(0);
  EXPECT_EQ(VLIBCErrorLogSet("/var/log/update.log", nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0D00);

  EXPECT_EQ(VLIBCErrorLogSet("/missing/dir/update.log", "text"), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0900);
  EXPECT_STREQ(VLIBCErrorFile(), "error_log_set");
  EXPECT_FALSE(root.Exists("/missing"));

  // ".." stops at the root: the log is written beneath it.
  EXPECT_EQ(VLIBCErrorLogSet("/../escape.log", "text"), 0);
  EXPECT_EQ(root.Read("/escape.log"), "text\n");
}

TEST(ErrorLogSetTest, FullDeviceIsAWriteFailure) {
  // The text is buffered: a full disk shows when it is flushed, and must not pass for
  // success. No root: "/dev/full" is the host's.
  VLIBCErrorSetCode(0);
  EXPECT_EQ(VLIBCErrorLogSet("/dev/full", "text"), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0B00);
}

TEST(ErrorLogResetTest, TruncatesOrCreates) {
  TempRoot root;
  ScopedSimulation simulation(root);
  root.Write("/var/log/update.log", "old lines\n");
  VLIBCErrorSetCode(0);
  VLIBCErrorLogReset("/var/log/update.log");
  EXPECT_TRUE(root.Exists("/var/log/update.log"));
  EXPECT_EQ(root.Read("/var/log/update.log"), "");
  VLIBCErrorLogReset("/var/log/new.log");
  EXPECT_TRUE(root.Exists("/var/log/new.log"));
  // Nothing to do, and no error state, for these.
  VLIBCErrorLogReset(nullptr);
  VLIBCErrorLogReset("/missing/dir/update.log");
  EXPECT_EQ(VLIBCErrorCode(), 0);
}

}  // namespace
