/*
 * Black-box tests of "vemoctl port-check": each test builds a temporary root holding the
 * appliance's port settings, one forwarding rule and the kernel's socket tables, then runs the
 * binary through Check and compares its exit status, stdout and stderr. Exit status 0 means the
 * ports are free, 1 means a conflict, 2 a command-line mistake, and 3 sources that cannot be read.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "appliance_fixture.h"
#include "test_root.h"

namespace {

using vemo::testing::TempRoot;

class PortCheckCommandTest : public ::testing::Test {
 protected:
  PortCheckCommandTest() {
    // Admin ports 5000 and 5001 show up as the system ports wmx and wmx_https, and syslog port 514
    // as syslog_server over udp.
    root_.Write("/etc/vemoinfo.conf",
                "admin_port=5000\nsecure_admin_port=5001\naddport=no\n"
                "runWebDav=no\nrunWebDavHTTPS=no\nsyslogport=514\n");
    // One udp rule, "game", forwarding 27000-27010. A tcp query over 27005:27020 still reports it
    // as "game (udp)".
    root_.Write("/etc/portforward/rule.conf",
                "[r1]\nservice_id=game\nprotocol name=udp\ns_port=27000-27010\nr_port=27000\n");
    // A single tcp socket on local port 0x1F90, which is 8080, so only the "inuse" source sees a
    // conflict at 8080.
    root_.Write("/proc/net/tcp", "  sl  local_address\n   0: 00000000:1F90 00000000:0000 0A\n");
    // These tables hold only their header line, so no udp or tcp6 socket is in use; that is why
    // 8000:9000/udp comes back free.
    for (const char* file : {"/proc/net/tcp6", "/proc/net/udp", "/proc/net/udp6"}) {
      root_.Write(file, "  sl  local_address\n");
    }
  }

  // Prepends the subcommand so each case lists only its own arguments.
  vemo::testing::RunResult Check(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"port-check"};
    all.insert(all.end(), args.begin(), args.end());
    return root_.Run(VEMOCTL_BINARY, all);
  }

  TempRoot root_;
};

TEST_F(PortCheckCommandTest, FreeOrTheConflictingRangesWithWhatTheyCollideWith) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"6000:6010/tcp,udp"}, 0, "free\n"},
      {{"20:25/tcp"}, 1, "conflict\n21:23\tfirewall registry ftp, ssh, telnet (tcp)\n"},
      {{"--skip", "ftp,ssh", "20:25/tcp"}, 1, "conflict\n23\tfirewall registry telnet (tcp)\n"},
      {{"5000:5010/tcp"},
       1,
       "conflict\n5000:5001\tfirewall registry wmx_https, wmx (tcp); system port in "
       "/etc/vemoinfo.conf wmx, wmx_https (tcp)\n"},
      // The range form that "vemoctl services" prints.
      {{"4990-5000/tcp"},
       1,
       "conflict\n5000\tfirewall registry wmx (tcp); system port in /etc/vemoinfo.conf wmx "
       "(tcp)\n"},
      {{"--sources", "router", "27005:27020/tcp"},
       1,
       "conflict\n27005:27010\tforwarding rule in /etc/portforward/rule.conf game (udp)\n"},
      {{"--sources", "router", "--skip", "game", "27005:27020/tcp"}, 0, "free\n"},
      {{"--sources", "inuse", "8000:9000/tcp"}, 1, "conflict\n8080\tsocket in use (tcp)\n"},
      {{"--sources", "inuse", "8000:9000/udp"}, 0, "free\n"},
      {{"--sources", "system,firewall", "514/udp"},
       1,
       "conflict\n514\tsystem port in /etc/vemoinfo.conf syslog_server (udp)\n"},
  };
  // Failures are tagged with the last argument, the port text in every case.
  for (const auto& c : cases) {
    const vemo::testing::RunResult result = Check(c.args);
    EXPECT_EQ(result.exit_status, c.status) << c.args.back() << result.err;
    EXPECT_EQ(result.out, c.out) << c.args.back();
  }
  // In JSON each conflict keeps its ports text ("21:23") beside the first and last ports as
  // numbers.
  const vemo::testing::RunResult json = Check({"--json", "20:25/tcp"});
  EXPECT_EQ(json.exit_status, 1);
  EXPECT_EQ(vemo::testing::ParsedJson(
                root_, json.out,
                "data['result'], [(c['ports'], c['first'], c['last'], c['collides_with']) "
                "for c in data['conflicts']]"),
            "conflict [('21:23', 21, 23, 'firewall registry ftp, ssh, telnet (tcp)')]\n");
}

TEST_F(PortCheckCommandTest, MistakesAreNamedAndFailuresReported) {
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{}, "missing PORTTEXT"},
      {{"80"}, "no protocol in 80: write the ports, \"/\" and tcp, udp or tcp,udp"},
      {{"65536/tcp"}, "65536 in 65536/tcp is not a port or range of ports (0 to 65535)"},
      {{"0x10/tcp"}, "0x10 in 0x10/tcp is not a port or range of ports (0 to 65535)"},
      {{"80/icmp"}, "unknown protocol \"icmp\" in 80/icmp (tcp or udp)"},
      {{"1,,2/tcp"}, "an empty port in 1,,2/tcp"},
      {{"80/tcp", "81/tcp"}, "unexpected 81/tcp"},
      {{"--sources", "router,dns", "80/tcp"},
       "unknown source \"dns\" in --sources (router, firewall, system, inuse)"},
      {{"--sources", "", "80/tcp"},
       "unknown source \"\" in --sources (router, firewall, system, inuse)"},
      {{"--skip"}, "--skip needs a value"},
      {{"--verbose", "80/tcp"}, "unknown option --verbose"},
      {{"--skip", "ftp,nosuchservice", "80/tcp"},
       "unknown service \"nosuchservice\" in --skip (the names of vemoctl services or of a "
       "forwarding rule)"},
  };
  // An empty argument list is tagged with an empty string, since back() would be undefined on it.
  for (const auto& c : cases) {
    const vemo::testing::RunResult result = Check(c.args);
    EXPECT_EQ(result.exit_status, 2) << (c.args.empty() ? "" : c.args.back());
    // Every usage error shares this prefix and the pointer to the subcommand's help.
    EXPECT_EQ(result.err,
              "vemoctl: port-check: " + c.err + "; see \"vemoctl port-check --help\"\n");
    EXPECT_EQ(result.out, "");
  }
  // A rule with a service but no protocol or ports makes the whole check fail with status 3 rather
  // than report free.
  root_.Write("/etc/portforward/rule.conf", "[r1]\nservice_id=game\n");
  const vemo::testing::RunResult result = Check({"80/tcp"});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.find("vemoctl: the port conflict check cannot read its sources: a section "
                            "is missing or incomplete [0x2200 "),
            0u)
      << result.err;
}

}  // namespace
