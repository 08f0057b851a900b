#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_root.h"

namespace {

using vemo::testing::TempRoot;

class PortCheckCommandTest : public ::testing::Test {
 protected:
  PortCheckCommandTest() {
    root_.Write("/etc/vemoinfo.conf",
                "admin_port=5000\nsecure_admin_port=5001\naddport=no\n"
                "runWebDav=no\nrunWebDavHTTPS=no\nsyslogport=514\n");
    root_.Write("/etc/portforward/rule.conf",
                "[r1]\nservice_id=game\nprotocol name=udp\ns_port=27000-27010\nr_port=27000\n");
    root_.Write("/proc/net/tcp", "  sl  local_address\n   0: 00000000:1F90 00000000:0000 0A\n");
    for (const char* file : {"/proc/net/tcp6", "/proc/net/udp", "/proc/net/udp6"}) {
      root_.Write(file, "  sl  local_address\n");
    }
  }

  vemo::testing::RunResult Check(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"port-check"};
    all.insert(all.end(), args.begin(), args.end());
    return root_.Run(VEMOCTL_BINARY, all);
  }

  TempRoot root_;
};

TEST_F(PortCheckCommandTest, FreeOrTheConflictingRanges) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* out;
  } cases[] = {
      {{"6000:6010/tcp,udp"}, 0, "free\n"},
      {{"20:25/tcp"}, 1, "conflict\n21:23\n"},  // ftp, ssh, telnet
      {{"--skip", "ftp,ssh", "20:25/tcp"}, 1, "conflict\n23\n"},
      {{"5000:5010/tcp"}, 1, "conflict\n5000:5001\n"},
      {{"--sources", "router", "27005:27020/tcp"}, 1, "conflict\n27005:27010\n"},
      {{"--sources", "router", "--skip", "game", "27005:27020/tcp"}, 0, "free\n"},
      {{"--sources", "inuse", "8000:9000/tcp"}, 1, "conflict\n8080\n"},
      {{"--sources", "inuse", "8000:9000/udp"}, 0, "free\n"},
      {{"--sources", "system,firewall", "514/udp"}, 1, "conflict\n514\n"},
  };
  for (const auto& c : cases) {
    const vemo::testing::RunResult result = Check(c.args);
    EXPECT_EQ(result.exit_status, c.status) << c.args.back() << result.err;
    EXPECT_EQ(result.out, c.out) << c.args.back();
  }
}

TEST_F(PortCheckCommandTest, UsageErrorsAndLibraryFailures) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"80"},
                                             {"65536/tcp"},
                                             {"0x10/tcp"},
                                             {"80/icmp"},
                                             {"1,,2/tcp"},
                                             {"80/tcp", "81/tcp"},
                                             {"--sources", "router,dns", "80/tcp"},
                                             {"--sources", "", "80/tcp"},
                                             {"--skip"},
                                             {"--verbose", "80/tcp"}}) {
    const vemo::testing::RunResult result = Check(args);
    EXPECT_EQ(result.exit_status, 2) << (args.empty() ? "" : args.back());
    EXPECT_NE(result.err.find("usage:"), std::string::npos);
  }
  root_.Write("/etc/portforward/rule.conf", "[r1]\nservice_id=game\n");
  const vemo::testing::RunResult result = Check({"80/tcp"});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.find("vemoctl: the port conflict check failed: error 0x2200"), 0u)
      << result.err;
}

}  // namespace
