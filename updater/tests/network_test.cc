// The network operations of the migration steps: address checks, interface files, DHCP
// server files and the dynamic DNS store, run in a simulated root.
#include <sys/stat.h>

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migration/network/ddns.h"
#include "migration/network/net.h"
#include "test_root.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;

// snprintf truncates to N-1 characters and always ends the field with a NUL, so a text that is too
// long cannot overrun the fixed arrays of the library's structs.
template <size_t N>
void Fill(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text);
}

// sim_ is built from root_, so root_ must be declared first; the tests then read through root_
// what the library wrote at its usual absolute paths.
class NetworkTest : public ::testing::Test {
 protected:
  TempRoot root_;
  ScopedSimulation sim_{root_};
};

// VEMONetSepIp returns the number of dotted parts, or 0 for any malformed text; VEMONetIsIpAddr
// also rejects loopback, multicast from 224, a leading 0 part, a part over 255 and a count other
// than four.
TEST(NetSepIpTest, DottedNumbersInCNotation) {
  const struct {
    const char* text;
    int parts;
    int numbers[4];
    int is_addr;
  } cases[] = {
      {"192.168.1.1", 4, {192, 168, 1, 1}, 1},
      {"010.0.0.1", 4, {8, 0, 0, 1}, 1},
      {"0x0A.0.0.1", 4, {10, 0, 0, 1}, 1},
      {"223.255.255.255", 4, {223, 255, 255, 255}, 1},
      {"224.0.0.1", 4, {224, 0, 0, 1}, 0},
      {"127.0.0.1", 4, {127, 0, 0, 1}, 0},
      {"0.1.2.3", 4, {0, 1, 2, 3}, 0},
      {"1.2.3.256", 4, {1, 2, 3, 256}, 0},
      {"1.2.3", 3, {1, 2, 3, 0}, 0},
      {"1.2.3.4.5", 5, {1, 2, 3, 4}, 0},
      {"1.2.3.4.", 0, {}, 0},
      {"1..3.4", 0, {}, 0},
      {"1.2.3.4x", 0, {}, 0},
      {"1.-2.3.4", 0, {}, 0},
      {" 1.2.3.4", 0, {}, 0},
      {"08.1.1.1", 0, {}, 0},
      {"1.2.3.99999999999", 0, {}, 0},
      {"", 0, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The array is zeroed, so the three-part case can be compared against a trailing 0.
    int numbers[4] = {};
    const int parts = VEMONetSepIp(c.text, numbers);
    EXPECT_EQ(parts, c.parts);
    // Numbers are compared only after a successful parse, since a failed parse may leave the array
    // in any state.
    if (parts > 0) {
      EXPECT_EQ(std::vector<int>(numbers, numbers + 4), std::vector<int>(c.numbers, c.numbers + 4));
    }
    EXPECT_EQ(VEMONetIsIpAddr(c.text), c.is_addr);
  }
  // A null text returns 0, even when the output pointer is null as well.
  EXPECT_EQ(VEMONetSepIp(nullptr, nullptr), 0);
}

TEST(NetIsIpMaskTest, LeadingOnesOnlyAndRewrittenPlain) {
  const struct {
    const char* text;
    int is_mask;
    const char* after;
  } cases[] = {
      {"255.255.255.0", 1, "255.255.255.0"}, {"255.255.255.255", 1, "255.255.255.255"},
      {"128.0.0.0", 1, "128.0.0.0"},         {"0xff.0377.0xF0.0", 1, "255.255.240.0"},
      {"255.0.255.0", 0, "255.0.255.0"},     {"0.0.0.0", 0, "0.0.0.0"},
      {"255.255.255.1", 0, "255.255.255.1"}, {"255.255.256.0", 0, "255.255.256.0"},
      {"255.255.255", 0, "255.255.255"},
  };
  for (const auto& c : cases) {
    // A writable copy is needed because the function may rewrite its argument.
    char text[32];
    std::snprintf(text, sizeof text, "%s", c.text);
    EXPECT_EQ(VEMONetIsIpMask(text), c.is_mask) << c.text;
    EXPECT_STREQ(text, c.after);
  }
}

// Type 1 strips the bridge keys TYPE, PRIMARY, BRIDGE and LOCAL_LAN; type 2 keeps TYPE=bridge and
// points PRIMARY at lbr0; type 4 makes eth1 a member of lbr0, drops its address lines and appends
// ONBOOT and BOOTPROTO from the zeroed config that has onBoot set.
TEST_F(NetworkTest, BridgeConfigByType) {
  const char* kFile = "/etc/sysconfig/network-scripts/ifcfg-eth1";
  const std::string kBefore =
      "DEVICE=eth1\nTYPE=bridge\nPRIMARY=x\nBRIDGE=br0\nLOCAL_LAN=yes\nIPADDR=1.2.3.4\n"
      "NETMASK=255.0.0.0\nMTU=1500\n";
  VEMO_IF_ADDR_CONFIG dhcp = {};
  dhcp.onBoot = 1;
  const struct {
    int type;
    const VEMO_IF_ADDR_CONFIG* addr;
    std::string after;
  } cases[] = {
      {1, nullptr, "DEVICE=eth1\nIPADDR=1.2.3.4\nNETMASK=255.0.0.0\nMTU=1500\n"},
      {2, nullptr,
       "DEVICE=eth1\nTYPE=bridge\nPRIMARY=lbr0\nIPADDR=1.2.3.4\nNETMASK=255.0.0.0\nMTU=1500\n"},
      {4, &dhcp, "DEVICE=eth1\nBRIDGE=lbr0\nMTU=1500\nONBOOT=yes\nBOOTPROTO=dhcp\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Each case restores the original file with mode 0600, so the mode test below has a known
    // source.
    root_.Write(kFile, kBefore, 0600);
    VEMO_BRIDGE_CONFIG bridge = {c.type, "eth1", "lbr0"};
    ASSERT_EQ(VEMONetSetBridgeConfig(c.addr, &bridge), 0);
    EXPECT_EQ(root_.Read(kFile), c.after);
    EXPECT_EQ(root_.Read(std::string(kFile) + ".saved"), kBefore);
    // The saved copy has the mode "cp -f" gives it: the file's when it is new.
    struct stat st;
    ASSERT_EQ(stat(root_.Host(std::string(kFile) + ".saved").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
  root_.Write(kFile, kBefore);
  VEMO_BRIDGE_CONFIG wrong = {5, "eth1", "lbr0"};
  // An unknown type fails before the file is touched and is logged.
  EXPECT_EQ(VEMONetSetBridgeConfig(nullptr, &wrong), -1);
  EXPECT_EQ(root_.Read(kFile), kBefore);
  EXPECT_THAT(root_.Syslog(),
              HasSubstr("err\tnet_set_bridge_config:N Failed to set bridge config with wrong "
                        "type.\n"));
}

// On success the function returns 1, and 0 on failure; the domain becomes a domain-search option
// written before dns-server, and the two DNS servers are joined with a comma.
TEST_F(NetworkTest, DhcpServerFilesWithDomainAndTwoServers) {
  VEMO_DHCP_SERVER_CONFIG dhcp = {};
  dhcp.leaseTime = 3600;
  Fill(dhcp.szInterface, "eth0");
  Fill(dhcp.szTag, "lan");
  Fill(dhcp.szStartIp, "10.0.0.10");
  Fill(dhcp.szEndIp, "10.0.0.99");
  Fill(dhcp.szNetmask, "255.255.255.0");
  Fill(dhcp.szRouter, "10.0.0.1");
  Fill(dhcp.szDns1, "10.0.0.2");
  Fill(dhcp.szDns2, "10.0.0.3");
  // szDomain is a pointer, not an array, so it is assigned rather than filled.
  dhcp.szDomain = "home.lan";
  EXPECT_EQ(VEMONetSetDhcpServerConfigFiles(&dhcp, 1), 1);
  EXPECT_EQ(root_.Read("/etc/dhcpd/dhcpd-eth0-lan.info"), "enable=\"yes\"\n");
  EXPECT_EQ(root_.Read("/etc/dhcpd/dhcpd-eth0-lan.conf"),
            "interface=eth0\n"
            "dhcp-range=set:lan,10.0.0.10,10.0.0.99,255.255.255.0,3600\n"
            "dhcp-option=tag:lan,option:router,10.0.0.1\n"
            "dhcp-option=tag:lan,option:domain-search,home.lan\n"
            "dhcp-option=tag:lan,option:dns-server,10.0.0.2,10.0.0.3\n");

  // A directory in the way of the info file.
  root_.MakeDir("/etc/dhcpd/dhcpd-eth0-wan.info");
  Fill(dhcp.szTag, "wan");
  // Opening the info file fails on the directory, and the conf file is then not written either.
  EXPECT_EQ(VEMONetSetDhcpServerConfigFiles(&dhcp, 1), 0);
  EXPECT_FALSE(root_.Exists("/etc/dhcpd/dhcpd-eth0-wan.conf"));
  EXPECT_THAT(root_.Syslog(), HasSubstr("Failed to open file [" +
                                        root_.Host("/etc/dhcpd/dhcpd-eth0-wan.info") + "]."));
}

// A provider named Temp.Provider goes to /tmp/ddns.tmp, replacing that file's old contents, while
// /etc/ddns.conf is not created.
TEST_F(NetworkTest, DdnsStoreWritesRemovesAndKeepsTheTemporaryProviderApart) {
  VEMO_DDNS_CONFIG config = {};
  Fill(config.szService, "true");
  Fill(config.szProvider, "Temp.Provider");
  Fill(config.szHostname, "h");
  Fill(config.szUsername, "u");
  Fill(config.szPasswd, "p");
  Fill(config.szNet, "LAN");
  Fill(config.szEnableHeartbeat, "no");
  Fill(config.szStatus, "-");
  root_.Write("/tmp/ddns.tmp", "[Old.Provider]\n\tservice=true\n");
  ASSERT_EQ(VEMODDNSConfigSet("Temp.Provider", &config), 0);
  // Without a current LAN address the ip is "0.0.0.0".
  EXPECT_EQ(root_.Read("/tmp/ddns.tmp"),
            "\n[Temp.Provider]\n\tprovider=Temp.Provider\n\tnet=LAN\n\tpasswd=p\n\tip=0.0.0.0\n"
            "\tstatus=-\n\thostname=h\n\tservice=true\n\tenable_heartbeat=no\n\tusername=u\n");
  // The failed address lookup is logged but does not stop the write.
  EXPECT_THAT(root_.Syslog(), HasSubstr("VEMODDNSIpGet(ddns_ip_get:"));
  EXPECT_FALSE(root_.Exists("/etc/ddns.conf"));

  VEMO_DDNS_CONFIG read = {};
  ASSERT_EQ(VEMODDNSConfigGet("Temp.Provider", &read), 1);
  EXPECT_STREQ(read.szHostname, "h");
  // With no last-updated entry the field reads "-".
  EXPECT_STREQ(read.szLastUpdated, "-");

  // A new provider is added to the store; an empty service removes it again.
  root_.MakeDir("/etc");
  ASSERT_EQ(VEMODDNSConfigSet("Norvanta", &config), 0);
  EXPECT_THAT(root_.Read("/etc/ddns.conf"), ::testing::StartsWith("\n[Norvanta]\n"));
  // Setting an empty service removes the record and leaves only the leading newline, after which
  // Get returns 0.
  config.szService[0] = '\0';
  ASSERT_EQ(VEMODDNSConfigSet("Norvanta", &config), 0);
  EXPECT_EQ(root_.Read("/etc/ddns.conf"), "\n");
  EXPECT_EQ(VEMODDNSConfigGet("Norvanta", &read), 0);
}

// service is not stored in the record but derived: it is "true" only when ddns_update is exactly
// "yes" and ddns_select is exactly "Norvanta", both compared with case.
TEST_F(NetworkTest, DdnsServiceDefaultsToTheSettingsSelection) {
  root_.Write("/etc/ddns.conf",
              "[Norvanta]\n\thostname=h\n\tusername=u\n\tpasswd=p\n\tenable_heartbeat=no\n"
              "\tnet=MANUAL\n\tip=1.2.3.4\n");
  const struct {
    std::string settings;
    const char* service;
  } cases[] = {
      {"ddns_update=\"yes\"\nddns_select=\"Norvanta\"\n", "true"},
      {"ddns_update=\"YES\"\nddns_select=\"Norvanta\"\n", "false"},
      {"ddns_update=\"yes\"\nddns_select=\"norvanta\"\n", "false"},
      {"", "false"},
  };
  for (const auto& c : cases) {
    root_.Write("/etc/vemoinfo.conf", c.settings);
    VEMO_DDNS_CONFIG read = {};
    ASSERT_EQ(VEMODDNSConfigGet("Norvanta", &read), 1);
    EXPECT_STREQ(read.szService, c.service) << c.settings;
    EXPECT_STREQ(read.szProvider, "Norvanta");
    EXPECT_STREQ(read.szIp, "1.2.3.4");
  }
}

}  // namespace
}  // namespace vemo::testing
