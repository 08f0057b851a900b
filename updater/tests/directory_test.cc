// Domain membership in the SMB configuration: the query, and leaving the domain with
// and without a restart of SMB.
#include <string>

#include <gtest/gtest.h>

#include "core/error.h"
#include "migration/directory/directory.h"
#include "test_root.h"

namespace vemo::testing {
namespace {

// Path, inside the test root, of the SMB configuration that the domain query and the leave read
// and rewrite.
constexpr char kSmbConf[] = "/usr/vemo/etc/smb.conf";

class DirectoryTest : public ::testing::Test {
 protected:
  // Every test starts with "/tmp" and an executable rc script that appends its arguments, one call
  // per line, to "/rc.log" in the root, so a test can see whether SMB was stopped and started.
  DirectoryTest() {
    root_.MakeDir("/tmp");
    root_.Write("/usr/vemo/etc/rc.d/S80samba.sh",
                "#!/bin/sh\necho \"$*\" >> " + root_.Host("/rc.log") + "\n", 0755);
  }

  TempRoot root_;
  // Declared after root_, so the simulation is built on a root that already exists and is torn
  // down before it.
  ScopedSimulation sim_{root_};
};

// The query gives 1 only when the [global] section sets security to domain or ADS, in any case and
// with or without spaces; a security line in another section counts for nothing.
TEST_F(DirectoryTest, DomainQueryReadsTheSecurityOfTheGlobalSection) {
  const struct {
    std::string smb;
    int in_domain;
  } cases[] = {
      {"[global]\n\tsecurity=domain\n", 1}, {"[global]\n\tsecurity = ADS\n", 1},
      {"[global]\n\tsecurity=user\n", 0},   {"[global]\n\tworkgroup=CORP\n", 0},
      {"[homes]\n\tsecurity=ads\n", 0},
  };
  for (const auto& c : cases) {
    root_.Write(kSmbConf, c.smb);
    EXPECT_EQ(WINIQuery1(), c.in_domain) << c.smb;
  }
  // With the file gone, the query returns -1 and records an open error.
  std::remove(root_.Host(kSmbConf).c_str());
  EXPECT_EQ(WINIQuery1(), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
}

TEST_F(DirectoryTest, LeavingTakesTheWorkgroupAndRestartsSmbOnlyWhenAsked) {
  VEMO_WIN_JOIN leave = {0, 1, "WorkGroup", "", ""};
  root_.Write(kSmbConf, "[global]\n\tsecurity=ads\n");
  // With fService at 1, the leave rewrites the file but never runs the rc script, so "/rc.log"
  // stays absent.
  ASSERT_EQ(VEMOWinJoin1(&leave), 0);
  EXPECT_EQ(root_.Read(kSmbConf), "[global]\n\tworkgroup=WorkGroup\n\tsecurity=user\n");
  EXPECT_FALSE(root_.Exists("/rc.log"));

  // Clearing fService makes the same leave stop and then start SMB through the rc script.
  leave.fService = 0;
  root_.Write(kSmbConf, "[global]\n\tsecurity=ads\n");
  ASSERT_EQ(VEMOWinJoin1(&leave), 0);
  EXPECT_EQ(root_.Read(kSmbConf), "[global]\n\tworkgroup=WorkGroup\n\tsecurity=user\n");
  EXPECT_EQ(root_.Read("/rc.log"), "stop\nstart\n");

  // A first field of 1 asks to join, which this call refuses with a bad-parameter error.
  VEMO_WIN_JOIN join = {1, 1, "CORP", "admin", "pw"};
  EXPECT_EQ(VEMOWinJoin1(&join), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  // Without a [global] section the leave fails and leaves the file as it was.
  root_.Write(kSmbConf, "[homes]\n\tx=1\n");
  EXPECT_EQ(VEMOWinJoin1(&leave), -1);
  EXPECT_EQ(root_.Read(kSmbConf), "[homes]\n\tx=1\n");
}

}  // namespace
}  // namespace vemo::testing
