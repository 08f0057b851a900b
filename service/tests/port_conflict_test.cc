/*
 * Tests VEMOServiceIsPortConflict. It checks a port list against the chosen sources (port-forward
 * rules, firewall service definitions, the system's own service ports, and sockets in the
 * /proc/net tables) and adds conflicting ports, merged into ranges, to a caller's set. It returns
 * 1 on a conflict, 0 on none and -1 on failure. The fixture prepares standard settings and empty
 * socket tables, and Check renders each call as "result:ranges" into a fresh set.
 */
#include "service/port_conflict.h"

#include <string>

#include <gtest/gtest.h>

#include "core/error.h"
#include "stand_ins.h"
#include "test_root.h"

namespace {

using vemo::service::testing::PrepareRoot;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

// A "/proc/net/tcp" line of a socket on local port `port` (hexadecimal).
std::string Socket(int slot, const char* address, const char* port) {
  // Only the slot, local address and port vary; the port is hexadecimal, as the kernel's tables
  // give it, and the other columns are fixed.
  return "  " + std::to_string(slot) + ": " + address + ":" + port +
         " 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 1234 1 "
         "0000000000000000 100 0 0 10 0\n";
}

// The header line each table starts with, so a parser sees only socket lines after it.
const std::string kHeader =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
    "timeout inode\n";

class PortConflictTest : public ::testing::Test {
 protected:
  PortConflictTest() : simulation_(root_) {
    PrepareRoot(root_);
    // Every table exists but holds no sockets, so the in-use source finds nothing until a test
    // writes lines.
    for (const char* file :
         {"/proc/net/tcp", "/proc/net/tcp6", "/proc/net/udp", "/proc/net/udp6"}) {
      root_.Write(file, kHeader);
    }
  }
  ~PortConflictTest() override { VLIBPortRangeFree(conflicts_); }

  // The check's result with the conflicts it handed back ("1:80,5000-5010").
  std::string Check(const char* skip, const char* ports, const char* protocols, int sources) {
    // Each call gets a fresh set because the check adds to what the set already holds, which the
    // system-port test below shows.
    VLIBPortRangeFree(conflicts_);
    conflicts_ = VLIBPortRangeCreate();
    const int result = VEMOServiceIsPortConflict(skip, ports, protocols, sources, conflicts_);
    std::string text = std::to_string(result) + ":";
    for (const VEMO_SERVICE_CONF_PORT* range = conflicts_->pRanges; range != nullptr;
         range = range->next) {
      text += std::to_string(range->port) +
              (range->isRange ? "-" + std::to_string(range->endPort) : "") +
              (range->next != nullptr ? "," : "");
    }
    return text;
  }

  TempRoot root_;
  ScopedSimulation simulation_;
  VLIBPortRange* conflicts_ = nullptr;
};

TEST_F(PortConflictTest, RouterRulesCompareBothPortListsWhateverTheProtocol) {
  // A missing rule file is not an error: no rules, no conflict.
  EXPECT_EQ(Check("", "8080", "tcp", VEMO_PORT_SOURCE_ROUTER), "0:");  // no rule file
  root_.Write("/etc/portforward/rule.conf",
              "[rule1]\nservice_id=web\nprotocol name=tcp\ns_port=8080\nr_port=80\n"
              "[rule2]\nservice_id=games\nprotocol name=udp\ns_port=\"27000-27010\"\n"
              "r_port=27015-27005\n");
  const struct {
    const char* skip;
    const char* ports;
    const char* expected;
  } cases[] = {
      {"", "8080", "1:8080"},
      {"", "80", "1:80"},
      {"", "81:8079", "0:"},
      {"", "27009:27012", "1:27009-27012"},  // overlaps both lists of rule2
      {"", "8080,27000", "1:8080,27000"},
      {"web", "8080", "0:"},
      {"x, games web", "8080,27000", "0:"},
  };
  // Every case asks for "udp", yet the tcp rule1 still conflicts, so rule protocols are not
  // compared. "80" matches rule1's r_port. 27009:27012 conflicts in full because 27009-27010 lies
  // in s_port and 27009-27012 in the backwards r_port 27005-27015. Skip names may be split by
  // commas or spaces, and an unknown name like "x" changes nothing.
  for (const auto& c : cases) {
    EXPECT_EQ(Check(c.skip, c.ports, "udp", VEMO_PORT_SOURCE_ROUTER), c.expected) << c.ports;
  }
  root_.Write("/etc/portforward/rule.conf",
              "[rule1]\nservice_id=web\nprotocol name=tcp\nr_port=80\n");
  // A rule section without s_port fails the whole check and logs the section.
  EXPECT_EQ(Check("", "8080", "tcp", VEMO_PORT_SOURCE_ROUTER), "-1:");
  EXPECT_EQ(root_.Syslog(),
            "err\tservice_is_port_conflict:N Section not found or failed to get section(rule1) "
            "from /etc/portforward/rule.conf\n");
}

TEST_F(PortConflictTest, FirewallServicesOfASharedProtocol) {
  root_.Write("/usr/local/etc/services.d/pkg.sc",
              "[pkg]\ndesc=P\ntitle=P\ndst.ports=\"6000:6010/udp\"\n");
  const struct {
    const char* skip;
    const char* ports;
    const char* protocols;
    const char* expected;
  } cases[] = {
      {"", "22", "tcp", "1:22"},           {"", "22", "udp", "0:"},
      {"", "20:25", "UDP TCP", "1:21-23"},  // ftp, ssh and telnet
      {"ssh", "20:25", "tcp", "1:21,23"},  {"", "6005:7000", "udp", "1:6005-6010"},
      {"", "6005:7000", "tcp", "0:"},      {"pkg", "6005", "udp", "0:"},
      {"", "5000", "tcp", "1:5000"},  // the admin port from the settings
      {"", "55900", "tcp,udp", "1:55900"},
  };
  // Protocol names match without regard to case, and a firewall conflict is clipped to the asked
  // range: 6005:7000 against the package's 6000:6010 gives 6005-6010. The same ports over tcp do
  // not conflict, because the package declares udp.
  for (const auto& c : cases) {
    EXPECT_EQ(Check(c.skip, c.ports, c.protocols, VEMO_PORT_SOURCE_FIREWALL), c.expected)
        << c.ports << " " << c.protocols;
  }
}

TEST_F(PortConflictTest, SystemPortsUnlessTheirServiceIsSkipped) {
  // The extra settings are added after the standard ones: an FTP port and a passive range, an HTTP
  // port, two WebDAV ports and a syslog port.
  PrepareRoot(root_,
              "ftpport=21\nftplowport=55536\nftphighport=55543\nhttpport=8080\n"
              "WebDavPort=5005\nsecure_WebDavPort=5006\nsyslogport=514\n");
  const struct {
    const char* skip;
    const char* ports;
    const char* expected;
  } cases[] = {
      {"", "21", "1:21"},
      {"ftp", "21,55540", "0:"},
      {"", "55530:55540", "1:55536-55540"},
      {"", "5000:5010", "1:5000-5001,5005-5006"},
      {"wmx,webdav_http", "5000:5010", "1:5001,5006"},
      {"wmx wmx_https webdav_http webdavs_https", "5000:5010", "0:"},
      {"", "8080", "1:8080"},
      {"http", "8080", "0:"},
      {"http_extra", "8080", "0:"},
      {"", "514", "1:514"},
      {"syslog_server", "514", "0:"},
      {"", "22", "0:"},
  };
  // Skipping "ftp" frees both 21 and the passive range. wmx, wmx_https, webdav_http and
  // webdavs_https each free one of 5000, 5001, 5005 and 5006. Both "http" and "http_extra" free
  // 8080. Port 22 is no system port.
  for (const auto& c : cases) {
    EXPECT_EQ(Check(c.skip, c.ports, "tcp", VEMO_PORT_SOURCE_SYSTEM), c.expected)
        << c.skip << " " << c.ports;
  }
  // The conflicts are joined to what the output held.
  VLIBPortRange* conflicts = VLIBPortRangeCreate();
  // Preloaded with 20 and 23, so the found 21 joins 20 into 20-21.
  ASSERT_EQ(VLIBPortRangeImport(conflicts, "20,23"), 2);
  EXPECT_EQ(VEMOServiceIsPortConflict(nullptr, "21:22", "tcp", VEMO_PORT_SOURCE_SYSTEM, conflicts),
            1);
  EXPECT_EQ(conflicts->count, 2);  // 20-21 and 23
  EXPECT_EQ(conflicts->pRanges->endPort, 21);
  VLIBPortRangeFree(conflicts);
  // Without the settings file the system source cannot read the FTP port, and the check fails.
  std::remove(root_.Host("/etc/vemoinfo.conf").c_str());
  EXPECT_EQ(Check("", "21", "tcp", VEMO_PORT_SOURCE_SYSTEM), "-1:");
  EXPECT_NE(root_.Syslog().find("Failed to GetServicePort(), service = [ftp]"), std::string::npos);
}

TEST_F(PortConflictTest, PortsInUseBySockets) {
  // Malformed lines between sockets are passed over, and the sockets around them are still read.
  root_.Write("/proc/net/tcp", kHeader + Socket(0, "0100007F", "1F90") +  // 8080
                                   "garbage line\n  7: zz:12\n" + Socket(1, "00000000", "0016"));
  root_.Write("/proc/net/tcp6",
              kHeader + Socket(0, "00000000000000000000000000000000", "1F91"));  // 8081
  root_.Write("/proc/net/udp", kHeader + Socket(0, "00000000", "0045"));         // 69
  // The missing udp6 table is logged, yet the udp cases below still give 0 or 1, not -1.
  std::remove(root_.Host("/proc/net/udp6").c_str());
  const struct {
    const char* skip;
    const char* ports;
    const char* protocols;
    const char* expected;
  } cases[] = {
      {"", "8000:9000", "tcp", "1:8080-8081"},
      {"", "8000:9000", "udp", "0:"},
      {"", "22,69", "udp", "1:69"},
      {"", "22,69", "tcp", "1:22"},
      {"", "9000:8000", "tcp", "1:8080-8081"},  // written backwards
      {"ssh", "22", "tcp", "0:"},               // the skipped service's own port
      {"telnet", "22", "tcp", "1:22"},
      {"ssh", "22", "udp", "0:"},
  };
  // tcp and tcp6 sockets are joined, 8080 and 8081 becoming 8080-8081. Skipping ssh frees 22 even
  // though a socket listens there, while skipping telnet does not.
  for (const auto& c : cases) {
    EXPECT_EQ(Check(c.skip, c.ports, c.protocols, VEMO_PORT_SOURCE_INUSE), c.expected)
        << c.skip << " " << c.ports << " " << c.protocols;
  }
  EXPECT_NE(root_.Syslog().find("err\tservice_is_port_conflict:N Fail to open [" +
                                root_.Host("/proc/net/udp6") +
                                "], errno=[2/No such file or "
                                "directory]\n"),
            std::string::npos);
}

TEST_F(PortConflictTest, VirtualHostsOfTheUserWebServer) {
  // Two ports are found in the HTTP file: a leading blank and a tab are accepted, and the
  // commented line and the non-number are not ports. The HTTPS file gives 8443 after an address.
  root_.Write(VEMO_VHOST_HTTP_FILE, "  Listen 8081\n#Listen 9999\nListen\t8082\nListen x\n");
  root_.Write(VEMO_VHOST_HTTPS_FILE, "Listen 10.0.0.1 8443\n");
  root_.Write("/proc/net/tcp", kHeader + Socket(0, "00000000", "1F91") +  // 8081
                                   Socket(1, "00000000", "20FB"));        // 8443
  const struct {
    const char* skip;
    const char* ports;
    const char* expected;
  } cases[] = {
      {"", "8081", "1:8081"},  // in use; without skipped names no host is asked
      {"http", "8081", "0:"},  // its virtual hosts are the user web server's
      {"http_extra", "8081:8082", "0:"},
      {"https", "8443", "0:"},
      {"https", "8081:8082", "1:8081-8082"},
      {"other", "8082", "1:8082"},
      {"other", "9999", "0:"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Check(c.skip, c.ports, "tcp", VEMO_PORT_SOURCE_INUSE), c.expected)
        << c.skip << " " << c.ports;
  }
  int ports[100];
  // Ports come back in file order with their count; a file that does not exist gives 0.
  EXPECT_EQ(VEMOVHostPortGet(VEMO_VHOST_HTTP_FILE, ports, 100), 2);
  EXPECT_EQ(ports[0], 8081);
  EXPECT_EQ(ports[1], 8082);
  EXPECT_EQ(VEMOVHostPortGet("/usr/vemo/etc/missing", ports, 100), 0);
  // More "Listen" lines than "maxvhost" allows fail the check.
  PrepareRoot(root_, "maxvhost=2\n");
  EXPECT_EQ(VEMOVHostPortGet(VEMO_VHOST_HTTP_FILE, ports, 100), -1);
  EXPECT_EQ(Check("http", "8081", "tcp", VEMO_PORT_SOURCE_INUSE), "-1:");
  const std::string log = root_.Syslog();
  EXPECT_NE(log.find("err\tvhost_port_get:N The number of virtual host port is greater than 2!!\n"
                     "err\tservice_is_port_conflict:N VEMOVHostPortGet() failed!! file["
                     "/usr/vemo/etc/httpd-vhost.conf-user]\n"),
            std::string::npos)
      << log;
  for (const char* bad : {"maxvhost=0\n", "maxvhost=101\n", "maxvhost=x\n"}) {
    // 0, 101 and a non-number are each rejected as the limit.
    PrepareRoot(root_, bad);
    EXPECT_EQ(VEMOVHostPortGet(VEMO_VHOST_HTTP_FILE, ports, 100), -1) << bad;
  }
  EXPECT_NE(root_.Syslog().find("wrong max vhost num: 101"), std::string::npos);
}

TEST_F(PortConflictTest, AllSourcesAndBadArguments) {
  root_.Write("/proc/net/udp", kHeader + Socket(0, "00000000", "0045"));  // 69
  // With every source chosen, the udp socket on 69 is found.
  EXPECT_EQ(Check("", "69", "tcp,udp", VEMO_PORT_SOURCE_ALL), "1:69");
  EXPECT_EQ(Check("", "70", "tcp,udp", VEMO_PORT_SOURCE_ALL), "0:");
  // No source bits means nothing is checked, so even 22 gives 0.
  EXPECT_EQ(Check("", "22", "tcp", 0), "0:");
  for (const char* bad : {"", "65536", "0x10", "1,,2", "a"}) {
    EXPECT_EQ(Check("", bad, "tcp", VEMO_PORT_SOURCE_ALL), "-1:") << bad;
    // Each malformed list fails with the bad-parameter code: empty, too large, hexadecimal, an
    // empty item, a letter.
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  }
  EXPECT_EQ(VEMOServiceIsPortConflict(nullptr, "1", nullptr, VEMO_PORT_SOURCE_ALL, nullptr), -1);
  // A null output set is accepted; the result is still reported.
  EXPECT_EQ(VEMOServiceIsPortConflict(nullptr, "22", "tcp", VEMO_PORT_SOURCE_ALL, nullptr), 1);
}

}  // namespace
