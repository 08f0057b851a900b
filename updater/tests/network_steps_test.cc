// Black-box tests of the network steps: the wireless files on models without PCI
// wireless, the guest network bridge and its DHCP server, and the heartbeat of the
// "Norvanta" dynamic DNS record.
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migration_run_fixture.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;

// Each test writes this defaults file itself to choose whether the model has PCI wireless, since
// the steps below read support_pci_wifi from it.
constexpr char kDefaults[] = "/etc.defaults/vemoinfo.conf";
// The wireless bridge file: the steps remove it on models without PCI wireless, and the guest
// network takes its IPADDR and NETMASK to place its own subnet.
constexpr char kLbr0[] = "/etc/sysconfig/network-scripts/ifcfg-lbr0";
constexpr char kGbr[] = "/etc/sysconfig/network-scripts/ifcfg-gbr";
constexpr char kGuestInfo[] = "/etc/dhcpd/dhcpd-gbr-gbr.info";
constexpr char kGuestConf[] = "/etc/dhcpd/dhcpd-gbr-gbr.conf";
// The dynamic DNS store holding the Norvanta record together with any other provider's record.
constexpr char kDdnsConf[] = "/etc/ddns.conf";

using NetworkStepsTest = MigrationRunTest;

// "YES" in capitals keeps every wireless file and "no" removes all of them, and with them the
// BRIDGE line of eth0.
TEST_F(NetworkStepsTest, WirelessFilesGoOnModelsWithoutPciWireless) {
  const std::vector<std::string> kWireless = {
      "/etc/sysconfig/network-scripts/ifcfg-wlan0",
      kLbr0,
      "/etc/sysconfig/network-scripts/ifcfg-br0",
      "/usr/vemo/etc/pci-wireless.info",
      "/etc/dhcpd/dhcpd-lbr0-lbr0.info",
      "/etc/dhcpd/dhcpd-lbr0-lbr0.conf",
      "/etc/hostapd/hostapd-wlan0.info",
      "/etc/hostapd/hostapd-wlan0.conf",
  };
  const char* kEth0 = "/etc/sysconfig/network-scripts/ifcfg-eth0";
  // Each pass rewrites every file, so the "no" pass starts again from a full set after the "YES"
  // pass.
  for (const auto& [support, kept] : {std::pair{"YES", true}, {"no", false}}) {
    SCOPED_TRACE(support);
    root_.Write(kDefaults, std::string("support_pci_wifi=\"") + support + "\"\nmaxlanport=\"2\"\n");
    for (const std::string& path : kWireless) {
      root_.Write(path, "x=1\n");
    }
    root_.Write(kEth0, "DEVICE=eth0\nBRIDGE=br0\nONBOOT=yes\n");
    // At a service start the check does not run.
    EXPECT_EQ(Migrate("before_service_start", 3300), 0);
    EXPECT_TRUE(root_.Exists(kLbr0));
    EXPECT_EQ(Migrate("before_network_start", 3300), 0);
    for (const std::string& path : kWireless) {
      EXPECT_EQ(root_.Exists(path), kept) << path;
    }
    // Only the BRIDGE=br0 line is dropped; the other eth0 lines keep their order.
    EXPECT_EQ(root_.Read(kEth0),
              kept ? "DEVICE=eth0\nBRIDGE=br0\nONBOOT=yes\n" : "DEVICE=eth0\nONBOOT=yes\n");
  }
  // With the files gone the check still succeeds.
  EXPECT_EQ(Migrate("before_network_start", 3300), 0);
}

// A link beneath the root is followed as if the root were "/": an absolute target names
// a folder beneath the root, never the development machine's own folder of that path.
TEST_F(NetworkStepsTest, WirelessCheckLeavesTheHostBehindALinkAlone) {
  // Any change to these host files would mean the step wrote through the link to the development
  // machine.
  const TempRoot host;  // a folder of the machine, outside the root
  const std::string host_dhcpd = host.root() + "/dhcpd";
  const std::vector<std::pair<std::string, std::string>> kHostFiles = {
      {host_dhcpd + "/dhcpd-lbr0-lbr0.info", "enable=\"yes\"\n"},
      {host_dhcpd + "/dhcpd-lbr0-lbr0.conf", "interface=lbr0\n"},
  };
  for (const auto& [path, content] : kHostFiles) {
    WriteHostFile(path, content);
  }
  root_.Write(kDefaults, "support_pci_wifi=\"no\"\nmaxlanport=\"2\"\n");
  // The link target is absolute, so a step that resolved it against "/" would reach the host
  // files; the assert stops the test if no link was made, since the test would then pass without
  // testing anything.
  ASSERT_EQ(symlink(host_dhcpd.c_str(), root_.Host("/etc/dhcpd").c_str()), 0);
  EXPECT_EQ(Migrate("before_network_start", 3300), 0);
  for (const auto& [path, content] : kHostFiles) {
    // Both host files must still hold exactly what was written before the step ran.
    EXPECT_EQ(ReadHostFile(path), content) << path;
  }
}

// The expected DHCP server file for the guest bridge: the lease time is fixed at 86400 seconds,
// and the router address is also handed out as the DNS server.
std::string GuestConf(const std::string& first, const std::string& last, const std::string& mask,
                      const std::string& router) {
  return "interface=gbr\n"
         "dhcp-range=set:gbr," +
         first + "," + last + "," + mask +
         ",86400\n"
         "dhcp-option=tag:gbr,option:router," +
         router +
         "\n"
         "dhcp-option=tag:gbr,option:dns-server," +
         router + "\n";
}

// The expected ifcfg-gbr for a newly created guest bridge, a static bridge that is not brought up
// at boot.
std::string GuestIfcfg(const std::string& ip, const std::string& mask) {
  return "LOCAL_LAN=yes\nDEVICE=gbr\nNETMASK=" + mask + "\nIPADDR=" + ip +
         "\nONBOOT=no\nPRIMARY=gwlan\nBOOTPROTO=static\nTYPE=bridge\n";
}

TEST_F(NetworkStepsTest, GuestNetworkFollowsTheWirelessSubnet) {
  const struct {
    std::string ip;
    std::string mask;
    std::string info_before;  // "" for no info file
    std::string gbr, first, last, plain_mask;
    // An absent info file is created as "no", an existing "YES" is rewritten as "yes", and "no"
    // stays.
    std::string info_after;
  } cases[] = {
      {"10.0.0.1", "255.255.255.0", "", "10.0.1.1", "10.0.1.2", "10.0.1.254", "255.255.255.0",
       "enable=\"no\"\n"},
      {"192.168.1.1", "255.255.0.0", "enable=\"YES\"\n", "192.169.0.1", "192.169.0.2",
       "192.169.255.254", "255.255.0.0", "enable=\"yes\"\n"},
      {"192.168.1.1", "255.255.255.0", "enable=\"no\"\n", "192.168.2.1", "192.168.2.2",
       "192.168.2.254", "255.255.255.0", "enable=\"no\"\n"},
      // Numbers in C's notation: a leading 0 is octal, 0x hexadecimal.
      {"010.0.0.1", "0xff.255.255.0", "", "8.0.1.1", "8.0.1.2", "8.0.1.254", "255.255.255.0",
       "enable=\"no\"\n"},
      {"0x0A.0.0.1", "255.255.255.128", "", "10.0.0.129", "10.0.0.130", "10.0.0.254",
       "255.255.255.128", "enable=\"no\"\n"},
  };
  root_.Write(kDefaults, "support_pci_wifi=\"yes\"\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ip + "/" + c.mask);
    // The guest files are removed so that each case starts as if the guest network had never been
    // made.
    for (const char* path : {kGbr, kGuestInfo, kGuestConf}) {
      std::remove(root_.Host(path).c_str());
    }
    if (!c.info_before.empty()) {
      root_.Write(kGuestInfo, c.info_before);
    }
    root_.Write(kLbr0, "DEVICE=lbr0\nIPADDR=" + c.ip + "\nNETMASK=" + c.mask + "\n");
    // The second run must produce the same files, so the step does not stack changes on its own
    // output.
    for (int run = 0; run < 2; ++run) {
      EXPECT_EQ(Migrate("before_service_start", 3142), 0);
      EXPECT_EQ(root_.Read(kGuestConf), GuestConf(c.first, c.last, c.plain_mask, c.gbr));
      EXPECT_EQ(root_.Read(kGuestInfo), c.info_after);
      EXPECT_EQ(root_.Read(kGbr), GuestIfcfg(c.gbr, c.plain_mask));
    }
    // Creating the guest bridge leaves no ".saved" copy of its file.
    EXPECT_FALSE(root_.Exists(std::string(kGbr) + ".saved"));
  }
}

// The cases cover a mask with a gap, a zero mask, three and five parts, a loopback address, a part
// over 255, no mask, a model without wireless, and build 3143 instead of 3142; each of them must
// leave no guest file at all.
TEST_F(NetworkStepsTest, GuestNetworkNeedsAValidWirelessBridgeAndItsBuild) {
  const struct {
    std::string defaults;
    std::string lbr0;
    int build;
  } cases[] = {
      {"support_pci_wifi=\"yes\"\n", "IPADDR=10.0.0.1\nNETMASK=255.0.255.0\n", 3142},
      {"support_pci_wifi=\"yes\"\n", "IPADDR=10.0.0.1\nNETMASK=0.0.0.0\n", 3142},
      {"support_pci_wifi=\"yes\"\n", "IPADDR=1.2.3\nNETMASK=255.255.255.0\n", 3142},
      {"support_pci_wifi=\"yes\"\n", "IPADDR=1.2.3.4.5\nNETMASK=255.255.255.0\n", 3142},
      {"support_pci_wifi=\"yes\"\n", "IPADDR=127.0.0.1\nNETMASK=255.255.255.0\n", 3142},
      {"support_pci_wifi=\"yes\"\n", "IPADDR=10.0.0.1\nNETMASK=255.255.256.0\n", 3142},
      {"support_pci_wifi=\"yes\"\n", "IPADDR=10.0.0.1\n", 3142},
      {"support_pci_wifi=\"no\"\n", "IPADDR=10.0.0.1\nNETMASK=255.255.255.0\n", 3142},
      {"support_pci_wifi=\"yes\"\n", "IPADDR=10.0.0.1\nNETMASK=255.255.255.0\n", 3143},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.defaults + c.lbr0 + std::to_string(c.build));
    root_.Write(kDefaults, c.defaults);
    root_.Write(kLbr0, c.lbr0);
    EXPECT_EQ(Migrate("before_service_start", c.build), 0);
    EXPECT_FALSE(root_.Exists(kGbr));
    EXPECT_FALSE(root_.Exists(kGuestConf));
    EXPECT_FALSE(root_.Exists(kGuestInfo));
  }
  // None of the skipped cases may mention the guest network in the step log.
  EXPECT_THAT(StepLog(), ::testing::Not(HasSubstr("Guest")));
  root_.Write(kDefaults, "support_pci_wifi=\"yes\"\n");
  root_.Write(kLbr0, "IPADDR=10.0.0.1\n");
  Migrate("before_service_start", 3142);
  // A missing NETMASK is still reported, and the path is given as seen inside the root, not as the
  // host path.
  EXPECT_THAT(StepLog(), HasSubstr("err\tupdater_lib:N Failed to get key NETMASK from file "
                                   "/etc/sysconfig/network-scripts/ifcfg-lbr0.\n"));
}

// An existing guest bridge file is edited in place: IPADDR is replaced where it stands, NETMASK is
// appended, and no other line is added, while the DHCP server file is written in full.
TEST_F(NetworkStepsTest, PresentGuestBridgeOnlyTakesTheNewAddress) {
  root_.Write(kDefaults, "support_pci_wifi=\"yes\"\n");
  root_.Write(kLbr0, "IPADDR=10.0.0.1\nNETMASK=255.255.255.0\n");
  root_.Write(kGbr, "DEVICE=gbr\nIPADDR=1.1.1.1\nTYPE=bridge\n");
  EXPECT_EQ(Migrate("before_service_start", 3142), 0);
  EXPECT_EQ(root_.Read(kGbr), "DEVICE=gbr\nIPADDR=10.0.1.1\nTYPE=bridge\nNETMASK=255.255.255.0\n");
  EXPECT_EQ(root_.Read(kGuestConf),
            GuestConf("10.0.1.2", "10.0.1.254", "255.255.255.0", "10.0.1.1"));
}

// This record follows the Norvanta record in every file, to show that rewriting Norvanta leaves
// any other provider's record intact and placed after it.
constexpr char kOther[] = "[Other]\n\tservice=false\n\tprovider=Other\n";

// At build 2636 the record is rewritten with the heartbeat on, while 2637 leaves the file byte for
// byte; the address comes from /tmp/ddns.info and the status from /tmp/ddns.status.
TEST_F(NetworkStepsTest, NorvantaRecordGetsItsHeartbeatUpToItsBuild) {
  root_.Write("/tmp/ddns.info", "IP_LAN=192.168.1.20\nIP_PPPOE=100.64.0.9\n");
  root_.Write("/tmp/ddns.status", "Norvanta=\"service_ok\"\n");
  const std::string kRecord =
      "[Norvanta]\n\tservice=true\n\thostname=nas.example.net\n\tusername=me\n\tpasswd=pw\n"
      "\tenable_heartbeat=no\n";
  // The record in its keys' fixed order.
  const auto written = [](const std::string& net, const std::string& ip,
                          const std::string& status) {
    // net selects the address: LAN takes IP_LAN, PPPOE takes IP_PPPOE, and MANUAL keeps the
    // record's own ip.
    return "[Norvanta]\n\tprovider=Norvanta\n\tnet=" + net + "\n\tpasswd=pw\n\tip=" + ip +
           "\n\tstatus=" + status +
           "\n\thostname=nas.example.net\n\tservice=true\n\tenable_heartbeat=yes\n\tusername=me\n";
  };
  const struct {
    int build;
    std::string net_lines;
    std::string after;
  } cases[] = {
      {2636, "", written("LAN", "192.168.1.20", "service_ok")},
      {2636, "\tnet=PPPOE\n", written("PPPOE", "100.64.0.9", "service_ok")},
      // An address in the net field is a manual address, and stays one when written again.
      {2636, "\tnet=203.0.113.7\n\tip=0.0.0.0\n", written("MANUAL", "203.0.113.7", "service_ok")},
      {2636, "\tnet=MANUAL\n\tip=203.0.113.8\n", written("MANUAL", "203.0.113.8", "service_ok")},
      {2637, "", kRecord + kOther},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.net_lines + std::to_string(c.build));
    // The file is rewritten before each case, so the cases do not depend on each other.
    root_.Write(kDdnsConf, kRecord + c.net_lines + kOther);
    for (int run = 0; run < 2; ++run) {
      EXPECT_EQ(Migrate("before_service_start", c.build), 0);
      // The 2637 expectation already holds kOther, since that file is left as it was written.
      EXPECT_EQ(root_.Read(kDdnsConf), c.build == 2637 ? c.after : c.after + kOther);
    }
  }
  root_.Write(kDdnsConf, kRecord);
  Migrate("before_service_start", 2636);
  // These two log lines must appear next to each other and in this order.
  EXPECT_THAT(StepLog(), HasSubstr("err\tupdater:N update config for version: 2636\n"
                                   "err\tupdater_lib:N UpdateDDNSConf for Norvanta Success\n"));
}

// Each case must either rewrite the record or leave it exactly as it was, and the status and
// last-updated files are only read, never changed.
TEST_F(NetworkStepsTest, NorvantaRecordIsNeverRemovedByItsRead) {
  // Norvanta's "failed" is what must appear as status=failed in the rewritten record; the Other
  // line shows that a second entry does no harm.
  constexpr char kStatus[] = "Norvanta=\"failed\"\nOther=\"ok\"\n";
  constexpr char kLastUpdated[] = "Norvanta=\"2020-01-01 10:00\"\n";
  const std::string kAccount = "\thostname=nas.example.net\n\tusername=me\n\tpasswd=pw\n";
  const struct {
    const char* name;
    std::string record;
    std::string after;  // "" for the record unchanged
    std::string log;
  } cases[] = {
      // Written before the heartbeat switch existed: the switch is turned on, the account
      // stays.
      {"no heartbeat switch", "[Norvanta]\n\tservice=true\n" + kAccount,
       "[Norvanta]\n\tprovider=Norvanta\n\tnet=LAN\n\tpasswd=pw\n\tip=0.0.0.0\n"
       "\tstatus=failed\n\thostname=nas.example.net\n\tservice=true\n"
       "\tenable_heartbeat=yes\n\tusername=me\n",
       "err\tupdater_lib:N UpdateDDNSConf for Norvanta Success\n"},
      {"empty heartbeat switch", "[Norvanta]\n\tservice=false\n\tenable_heartbeat=\n" + kAccount,
       "[Norvanta]\n\tprovider=Norvanta\n\tnet=LAN\n\tpasswd=pw\n\tip=0.0.0.0\n"
       "\tstatus=failed\n\thostname=nas.example.net\n\tservice=false\n"
       "\tenable_heartbeat=yes\n\tusername=me\n",
       "err\tupdater_lib:N UpdateDDNSConf for Norvanta Success\n"},
      // A record that cannot be used is reported and left to the user.
      {"no host name",
       "[Norvanta]\n\tservice=true\n\tusername=me\n\tpasswd=pw\n\tenable_heartbeat=no\n", "",
       "): Get Norvanta[hostname] = NULL\n"},
      {"no user name", "[Norvanta]\n\thostname=nas.example.net\n\tusername=\n\tpasswd=pw\n", "",
       "): Get Norvanta[username] = NULL\n"},
      {"no password", "[Norvanta]\n\thostname=nas.example.net\n\tusername=me\n", "",
       "): Get Norvanta[passwd] = NULL\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root_.Write("/tmp/ddns.status", kStatus);
    root_.Write("/tmp/ddns.lastupdated", kLastUpdated);
    root_.Write(kDdnsConf, c.record + kOther);
    EXPECT_EQ(Migrate("before_service_start", 2636), 0);
    // An empty after means the record must come back byte for byte, with kOther still after it.
    EXPECT_EQ(root_.Read(kDdnsConf), (c.after.empty() ? c.record : c.after) + kOther);
    EXPECT_EQ(root_.Read("/tmp/ddns.status"), kStatus);
    EXPECT_EQ(root_.Read("/tmp/ddns.lastupdated"), kLastUpdated);
    EXPECT_THAT(StepLog(), HasSubstr("err\tupdater:N update config for version: 2636\n"));
    EXPECT_THAT(StepLog(), HasSubstr(c.log));
    // A record is either used or reported.
    EXPECT_THAT(StepLog(), ::testing::Not(HasSubstr(c.after.empty() ? "UpdateDDNSConf" : "NULL")));
  }

  // No record: nothing to do, and nothing said.
  root_.Write(kDdnsConf, kOther);
  EXPECT_EQ(Migrate("before_service_start", 2636), 0);
  EXPECT_EQ(root_.Read(kDdnsConf), kOther);
  EXPECT_THAT(StepLog(), ::testing::Not(HasSubstr("Norvanta")));
}

}  // namespace
}  // namespace vemo::testing
