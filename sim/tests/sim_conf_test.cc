// Setting faults and free space of a root with the tool.
#include "sim/sim_conf.h"

#include <sys/statfs.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/env.h"
#include "tool_fixture.h"
#include "updater/mtd.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;

class SimConfTest : public ToolTest {};

TEST_F(SimConfTest, SettingsReachTheSimulation) {
  Create();
  // Three tool runs, each adding one setting to the root's "/.sim.conf".
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"fault", root_.root(), "info", "mtd1", "1,3"},
           {"fault", root_.root(), "reserve", "EBUSY"},
           {"free", root_.root(), "/volume1", "8192000"},
       }) {
    RunResult result = Sim(args);
    EXPECT_EQ(result.exit_status, 0) << result.err;
  }
  // The file's order differs from the run order: the free setting comes first, then the faults in
  // the order they were set.
  EXPECT_EQ(root_.Read("/.sim.conf"),
            "free./volume1=8192000\nfault.info.mtd1=1,3\nfault.reserve=EBUSY\n");

  ScopedSimulation sim(root_);
  mtd_info_user info{};
  // "1,3" makes the first and third calls on mtd1 fail and the second succeed, which these three
  // calls check in turn.
  EXPECT_EQ(VEMOMTDGetDeviceInfo("/dev/mtd1", &info, sizeof info), -1);
  EXPECT_EQ(VEMOMTDGetDeviceInfo("/dev/mtd1", &info, sizeof info), 0);
  EXPECT_EQ(VEMOMTDGetDeviceInfo("/dev/mtd1", &info, sizeof info), -1);
  // With the reserve fault set, this appliance call fails with -1 and errno set to the configured
  // EBUSY.
  EXPECT_EQ(platform::Env::Current()->ApplianceCall(405, 1, 0, 0), -1);
  EXPECT_EQ(errno, EBUSY);
  struct statfs st;
  ASSERT_EQ(platform::Env::Current()->StatFs("/volume1", &st), 0);
  // Free space is available blocks times block size: 8192000 is exactly 2000 blocks of 4096 bytes.
  EXPECT_EQ(st.f_bavail * st.f_bsize, 8192000u);
}

// Each case must be refused with exit status 2 before anything is written, so "/.sim.conf" stays
// as Create left it.
TEST_F(SimConfTest, RefusesSettingsTheSimulationWouldIgnore) {
  Create();
  const std::string before = root_.Read("/.sim.conf");
  const struct {
    std::vector<std::string> args;
    const char* message;
  } kCases[] = {
      {{"read", "mtd1", "1"}, "unknown operation"},
      {{"erase", "sda1", "1"}, "unknown device"},
      {{"erase", "mtd", "1"}, "unknown device"},
      {{"erase", "mtd8", "1"}, "the model has no device \"mtd8\""},
      {{"erase", "mtd1", "one"}, "calls must be"},
      {{"erase", "mtd1", "0"}, "calls must be"},
      {{"erase", "mtd1", "1,,2"}, "calls must be"},
      {{"erase", "mtd1", "1 2"}, "calls must be"},
      {{"reserve", "busy"}, "not an errno name"},
      {{"reserve", "EFOO"}, "not an errno name"},
      {{"release", "0"}, "not an errno name"},
      {{"resize", "EBUSY"}, "unknown kernel call fault"},
  };
  // Refused calls lists include non-numbers, zero, empty elements ("1,,2") and spaces ("1 2");
  // devices need both the "mtd" prefix and a number the model has.
  for (const auto& c : kCases) {
    std::vector<std::string> args = {"fault", root_.root()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult result = Sim(args);
    EXPECT_EQ(result.exit_status, 2) << c.args[0];
    EXPECT_THAT(result.err, HasSubstr(c.message));
  }
  // Refused free settings: a relative path, a size that is not a multiple of 4096, a negative size
  // and a path climbing out of the root with "..".
  for (const std::vector<std::string>& free : std::vector<std::vector<std::string>>{
           {"volume1", "4096"}, {"/volume1", "4097"}, {"/volume1", "-4096"}, {"/../x", "4096"}}) {
    EXPECT_EQ(Sim({"free", root_.root(), free[0], free[1]}).exit_status, 2) << free[0] << free[1];
  }
  EXPECT_EQ(root_.Read("/.sim.conf"), before);
}

TEST_F(SimConfTest, ClearRemovesFaultsOnly) {
  Create();
  ASSERT_EQ(Sim({"fault", root_.root(), "write", "mtd2", "1,2,3"}).exit_status, 0);
  ASSERT_EQ(Sim({"fault", root_.root(), "release", "EIO"}).exit_status, 0);
  RunResult result = Sim({"clear", root_.root()});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "2 fault settings removed\n");
  // Create already wrote a free setting for /volume1 (8589934592 bytes, 8 GiB); clear counts and
  // removes only the two faults and keeps it.
  EXPECT_EQ(root_.Read("/.sim.conf"), "free./volume1=8589934592\n");
}

}  // namespace
}  // namespace vemo::testing
