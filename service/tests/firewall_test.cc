/*
 * Tests the firewall service registry, the lookup of a service in the rule profiles and the rules
 * reload. Each test runs under a simulation bound to a temporary root. Tests first write settings
 * and definition files into that root, then enumerate, and compare names, ports, flags and syslog
 * lines with expected values. The fixture owns one enumerated list: each Names or Ports call frees
 * it and builds it again, and the destructor frees it. So an entry pointer from
 * VEMOFirewallServiceFind is valid only until the next Names or Ports call.
 */
#include "service/firewall.h"

#include <string>

#include <gtest/gtest.h>

#include "core/error.h"
#include "service/service_conf.h"
#include "stand_ins.h"
#include "test_root.h"

namespace {

using vemo::service::testing::PrepareRoot;
using vemo::service::testing::RecordingStandIn;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

class FirewallTest : public ::testing::Test {
 protected:
  // simulation_ is built from root_, which works because root_ is declared first and members are
  // initialised in declaration order.
  FirewallTest() : simulation_(root_) { PrepareRoot(root_); }
  ~FirewallTest() override { VEMOFirewallServiceFree(list_); }

  // Builds the registry afresh and returns its names in order.
  std::string Names() {
    // Freeing the old list invalidates every entry pointer taken from it. Nulling the pointer
    // keeps the destructor from freeing it twice if the enumerate below leaves list_ untouched.
    VEMOFirewallServiceFree(list_);
    list_ = nullptr;
    const int count = VEMOFirewallServiceEnum(&list_);
    std::string names;
    int listed = 0;
    for (const VEMO_FIREWALL_SERVICE* entry = list_; entry != nullptr; entry = entry->next) {
      // Names are joined by single spaces, so an empty registry gives an empty string.
      names += std::string(names.empty() ? "" : " ") + entry->name;
      ++listed;
    }
    // The count returned by the enumerate must match the number of nodes reached through next.
    EXPECT_EQ(count, listed);
    return names;
  }

  // The destination ports of an entry as "mask:port,port", or "absent".
  std::string Ports(const char* name) {
    // Enumerating afresh picks up the settings file as the loop in PortsFromTheSettings rewrites
    // it for each case.
    Names();
    const VEMO_FIREWALL_SERVICE* entry = VEMOFirewallServiceFind(list_, name);
    if (entry == nullptr) {
      return "absent";
    }
    // The protocol prints as a number before the colon. For example, ftp with ftpport=2121 and a
    // 30000 to 30100 passive range gives "1:2121,30000-30100".
    std::string ports = std::to_string(entry->dstPorts.protocol) + ":";
    for (int i = 0; i < entry->dstPorts.pPorts->nItem; ++i) {
      ports += std::string(i > 0 ? "," : "") + VLIBCSzListGet(entry->dstPorts.pPorts, i);
    }
    return ports;
  }

  TempRoot root_;
  ScopedSimulation simulation_;
  VEMO_FIREWALL_SERVICE* list_ = nullptr;
};

// Reading the expected names: the /usr/local file's pkg precedes both sections of the /usr/vemo
// file, and within that file sync, written second, precedes TFTP.
TEST_F(FirewallTest, DefinitionFileServicesComeFirstThenTheBuiltInRowsReversed) {
  root_.Write("/usr/vemo/etc/services.d/a.sc",
              "[TFTP]\ndesc=TFTP\ntitle=TFTP\ndst.ports=69/udp\n"
              "[sync]\ndesc=Sync\ntitle=Sync\ndesc_key=pkg:sync\ndst.ports=5000:5010/tcp\n"
              "src.ports=\"1:2,3/udp\"\nport_forward=yes\n");
  root_.Write("/usr/local/etc/services.d/b.sc", "[pkg]\ndesc=P\ntitle=P\ndst.ports=7/tcp,udp\n");
  // Without extra HTTP and WebDAV ports three built-in rows are left out.
  EXPECT_EQ(Names(),
            "pkg sync TFTP ipp lpr vs60 bonjour iscsitrg mfp surveillance_ipcam snmp ftp afp cifs "
            "nfs https http findhostd ups_server netbkp mysql wmx_https wmx ssh telnet");
  const VEMO_FIREWALL_SERVICE* sync = VEMOFirewallServiceFind(list_, "sync");
  ASSERT_NE(sync, nullptr);
  // A "5000:5010/tcp" range is stored as "5000-5010"; tcp alone yields protocol 1 and udp alone
  // yields 2.
  EXPECT_EQ(sync->dstPorts.protocol, 1);
  EXPECT_STREQ(VLIBCSzListGet(sync->dstPorts.pPorts, 0), "5000-5010");
  EXPECT_EQ(sync->srcPorts.protocol, 2);
  // The quoted source list "1:2,3/udp" yields two entries in reverse of their written order: "3"
  // first, then "1-2".
  EXPECT_EQ(sync->srcPorts.pPorts->nItem, 2);
  EXPECT_STREQ(VLIBCSzListGet(sync->srcPorts.pPorts, 0), "3");
  EXPECT_STREQ(VLIBCSzListGet(sync->srcPorts.pPorts, 1), "1-2");
  EXPECT_EQ(sync->portForward, 1);
  EXPECT_EQ(sync->supported, 1);
  EXPECT_STREQ(sync->title, "Sync");
  // desc_key "pkg:sync" is split at the colon into a section and a key.
  EXPECT_STREQ(sync->descKeySection, "pkg");
  EXPECT_STREQ(sync->descKey, "sync");
  const VEMO_FIREWALL_SERVICE* cifs = VEMOFirewallServiceFind(list_, "cifs");
  ASSERT_NE(cifs, nullptr);
  EXPECT_EQ(cifs->srcPorts.protocol, 2);
  EXPECT_STREQ(VLIBCSzListGet(cifs->srcPorts.pPorts, 0), "137");
  EXPECT_EQ(cifs->dstPorts.pPorts->nItem, 4);
  const VEMO_FIREWALL_SERVICE* ups = VEMOFirewallServiceFind(list_, "ups_server");
  ASSERT_NE(ups, nullptr);
  EXPECT_STREQ(ups->titleKeySection, "tree");
  EXPECT_STREQ(ups->titleKey, "leaf_ups");
  EXPECT_STREQ(ups->descKey, "firewall_service_desc_ups");
  EXPECT_EQ(ups->portForward, 0);
  EXPECT_EQ(VEMOFirewallServiceFind(list_, "TFTp"), nullptr);  // names are case-sensitive
  // A null out pointer is rejected with -1.
  EXPECT_EQ(VEMOFirewallServiceEnum(nullptr), -1);
}

TEST_F(FirewallTest, SupportComesFromTheFactorySettings) {
  root_.Write("/etc.defaults/vemoinfo.conf", "supportmysql=\"no\"\nsupportups=\"YES\"\n");
  root_.Write("/usr/vemo/etc/services.d/a.sc",
              "[global]\nsupport_key=supportpkg\n[pkg]\ndesc=P\ntitle=P\ndst.ports=7/tcp\n");
  root_.Write("/usr/local/etc/services.d/b.sc",
              "[global]\nsupport_key=supportmysql\n[pkg2]\ndesc=P\ntitle=P\ndst.ports=8/tcp\n");
  Names();
  const struct {
    const char* name;
    int supported;
  } cases[] = {{"mysql", 0}, {"ups_server", 1}, {"netbkp", 1}, {"ssh", 1}, {"pkg", 1}, {"pkg2", 0}};
  for (const auto& c : cases) {
    const VEMO_FIREWALL_SERVICE* entry = VEMOFirewallServiceFind(list_, c.name);
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->supported, c.supported) << c.name;
  }
  // Without the factory settings only the rows without a support key are supported.
  root_.Write("/etc.defaults/vemoinfo.conf", "");
  // Host maps the root path to its real location, so std::remove deletes the file itself.
  std::remove(root_.Host("/etc.defaults/vemoinfo.conf").c_str());
  Names();
  EXPECT_EQ(VEMOFirewallServiceFind(list_, "mysql")->supported, 0);
  EXPECT_EQ(VEMOFirewallServiceFind(list_, "ssh")->supported, 1);
}

TEST_F(FirewallTest, PortsFromTheSettings) {
  // These cases show several rules. Zero low and high ports, or a zero high port, fall back to the
  // default passive range. A low port without a high port adds no range. A range above 65535 is
  // dropped. A malformed control port drops the whole ftp entry, while a malformed range drops
  // only the range.
  const struct {
    const char* settings;
    const char* service;
    const char* ports;
  } cases[] = {
      {"", "wmx", "1:5000"},
      {"", "wmx_https", "1:5001"},
      {"", "ftp", "1:21"},
      {"", "surveillance_ipcam", "2:55900-55910"},
      {"", "mfp", "1:3240-3259"},
      {"", "nfs", "3:111,2049,892"},
      // "addport", "runWebDav" and "runWebDavHTTPS" count as yes when missing.
      {"", "http_extra", "absent"},
      {"httpport=8080\n", "http_extra", "1:8080"},
      {"addport=YES\nhttpport=8080\n", "http_extra", "1:8080"},
      {"addport=no\nhttpport=8080\n", "http_extra", "absent"},
      {"WebDavPort=5005\n", "webdav_http", "1:5005"},
      {"runWebDav=no\nWebDavPort=5005\n", "webdav_http", "absent"},
      {"secure_WebDavPort=5006\n", "webdavs_https", "1:5006"},
      {"runWebDavHTTPS=No\nsecure_WebDavPort=5006\n", "webdavs_https", "absent"},
      {"ftpport=2121\nftplowport=30000\nftphighport=30100\n", "ftp", "1:2121,30000-30100"},
      {"ftpport=\nftplowport=0\nftphighport=0\n", "ftp", "1:21,55536-55543"},
      {"ftplowport=30000\nftphighport=0\n", "ftp", "1:21,55536-55543"},
      {"ftplowport=30000\n", "ftp", "1:21"},
      // The settings writer's empty values count as missing.
      {"ftpport=\"\"\n", "ftp", "1:21"},
      {"ftpport=\"\"\nftplowport=\"\"\nftphighport=\"\"\n", "ftp", "1:21"},
      {"ftplowport=\"\"\nftphighport=\"0\"\n", "ftp", "1:21"},
      // A passive range that is not one goes alone; the control port stays.
      {"ftpport=2121\nftplowport=3000x\nftphighport=30100\n", "ftp", "1:2121"},
      {"ftplowport=30000\nftphighport=70000\n", "ftp", "1:21"},
      {"ftpport=21x\nftplowport=30000\nftphighport=30100\n", "ftp", "absent"},
      {"admin_port=\n", "wmx", "absent"},
      {"admin_port=50x\n", "wmx", "absent"},
  };
  // Each case rewrites the whole settings file, so no key carries over from an earlier case.
  for (const auto& c : cases) {
    // Keys given here come first and so win over the admin ports below.
    root_.Write("/etc/vemoinfo.conf",
                std::string(c.settings) + "admin_port=5000\nsecure_admin_port=5001\n");
    // The settings text is printed on failure to identify the case.
    EXPECT_EQ(Ports(c.service), c.ports) << c.settings;
  }
  EXPECT_NE(root_.Syslog().find("err\tfirewall_service_enum:N illegal ports number, port=50x\n"),
            std::string::npos);
  // A malformed passive range is logged as "low-high" even when only the low value is bad.
  EXPECT_NE(root_.Syslog().find("err\tfirewall_service_enum:N illegal ports number, "
                                "port=3000x-30100\n"),
            std::string::npos);
  EXPECT_NE(root_.Syslog().find("err\tfirewall_service_enum:N illegal ports number, port=21x\n"),
            std::string::npos);
}

TEST_F(FirewallTest, TheDefaultPassiveRangeFollowsMaxServices) {
  root_.Write("/etc/vemoinfo.conf", "ftplowport=\"0\"\nftphighport=\"0\"\n");
  // The default passive range widens with maxservices: 256 gives 16 ports and 100 gives 6. A value
  // of 0 and a missing key both give the same 8-port range.
  for (const auto& [defaults, range] :
       std::vector<std::pair<std::string, std::string>>{{"maxservices=\"256\"\n", "55536-55551"},
                                                        {"maxservices=\"100\"\n", "55536-55541"},
                                                        {"maxservices=\"0\"\n", "55536-55543"},
                                                        {"", "55536-55543"}}) {
    root_.Write("/etc.defaults/vemoinfo.conf", defaults);
    EXPECT_EQ(Ports("ftp"), "1:21," + range) << defaults;
  }
  // Without the settings file the providers fail and their services are left out.
  std::remove(root_.Host("/etc/vemoinfo.conf").c_str());
  EXPECT_EQ(Ports("ftp"), "absent");
  EXPECT_EQ(Ports("ssh"), "1:22");
  // The failure is logged twice: once for the failed read of the key and once for each service the
  // registry skips.
  EXPECT_NE(root_.Syslog().find("Failed to get val of 'ftpport', errno=0x900"), std::string::npos);
  EXPECT_NE(root_.Syslog().find("Failed to enum dst ports in firewall services: wmx\n"),
            std::string::npos);
}

TEST_F(FirewallTest, CheckExistLooksForTheServiceInTheSystemListsOfTheRules) {
  // A missing profile directory and an empty one both fail with -1.
  EXPECT_EQ(VEMOFirewallServCheckExist("ftp"), -1);  // no profile directory
  root_.MakeDir("/etc/firewall");
  EXPECT_EQ(VEMOFirewallServCheckExist("ftp"), -1);  // no profile
  root_.Write("/etc/firewall/default.conf",
              "[rule1]\nservice=\"SYS:ssh,ftp\"\n[rule2]\nport=80\n[rule3]\nservice=ftp,afp\n");
  root_.Write("/etc/firewall/home.conf", "[r]\nservice=SYS:afp\n");
  const struct {
    const char* service;
    int result;
  } cases[] = {{"ftp", 1}, {"ssh", 1}, {"afp", 1}, {"ft", 0}, {"SYS", 0}, {"http", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(VEMOFirewallServCheckExist(c.service), c.result) << c.service;
  }
  // One file without the .conf suffix makes the whole check fail with -1, even though valid
  // profiles sit beside it.
  root_.Write("/etc/firewall/notes.txt", "");
  EXPECT_EQ(VEMOFirewallServCheckExist("nothing"), -1);
  EXPECT_NE(root_.Syslog().find("Configure file should has suffix \".conf\"[0x0D00 "
                                "firewall_serv_check_exist:N]"),
            std::string::npos);
}

TEST_F(FirewallTest, RulesReloadRunsTheFirewallScript) {
  RecordingStandIn(root_, "/usr/vemo/etc/rc.d/S01iptables.sh");
  EXPECT_EQ(VEMOFirewallRulesReload("/etc/firewall", 0), 0);
  // Any nonzero flag is passed to the script as 1, so 7 becomes "1".
  EXPECT_EQ(VEMOFirewallRulesReload("/tmp/rules", 7), 0);
  // The script receives the host path of the rules directory, not the path inside the root.
  EXPECT_EQ(root_.Read(vemo::service::testing::kRecord),
            "S01iptables.sh force-reload 0 " + root_.Host("/etc/firewall") +
                "\nS01iptables.sh force-reload 1 " + root_.Host("/tmp/rules") + "\n");
  RecordingStandIn(root_, "/usr/vemo/etc/rc.d/S01iptables.sh", "exit 3\n");
  // A nonzero exit of the script turns into -1, and its exit status appears in the log as ret.
  EXPECT_EQ(VEMOFirewallRulesReload("/etc/firewall", 0), -1);
  EXPECT_NE(root_.Syslog().find("err\tfirewall_rules_reload:N Failed to do command "
                                "'/usr/vemo/etc/rc.d/S01iptables.sh force-reload 0 " +
                                root_.Host("/etc/firewall") + "'. ret=3\n"),
            std::string::npos);
}

}  // namespace
