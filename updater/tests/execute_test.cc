// Shell commands of the update.
#include "updater/precheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_root.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;

TEST(ExecuteTest, OnlyExitCodeZeroSucceeds) {
  TempRoot root;
  ScopedSimulation sim(root);
  EXPECT_EQ(UPDTExecute("true"), 0);
  EXPECT_EQ(UPDTExecute("exit 3"), -1);
  EXPECT_THAT(root.Syslog(), HasSubstr("updater_lib:N UPDTExecute("));
  EXPECT_THAT(root.Syslog(), HasSubstr("): failed to execute cmd=[exit 3], ret = 3"));
  // A command killed by a signal has not succeeded (its wait status divided by 256 is 0).
  EXPECT_EQ(UPDTExecute("kill -9 $$"), -1);
  EXPECT_THAT(root.Syslog(), HasSubstr("): failed to execute cmd=[kill -9 $$], ret = 137"));
  EXPECT_EQ(UPDTExecute(nullptr), -1);
}

}  // namespace
}  // namespace vemo::testing
