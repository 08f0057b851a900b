/*
 * Runs the vemoctl binary against a temporary root that holds a small appliance configuration and
 * one package service file, then checks the services listing as text and as JSON. Each text line
 * gives the name, whether it is supported, whether it is port-forwarded, the destination ports and
 * the source ports, separated by tabs, with "-" when there is no source. The JSON form carries the
 * same fields, and the test reads it back through Python.
 */
#include <string>

#include <gtest/gtest.h>

#include "appliance_fixture.h"
#include "test_root.h"

namespace {

using vemo::testing::TempRoot;

// Only "supportmysql" is switched off; the other support keys are missing and so on.
TEST(ServicesCommandTest, ListsTheRegistryOneEntryPerLine) {
  TempRoot root;
  root.Write("/etc/vemoinfo.conf",
             "admin_port=5000\nsecure_admin_port=5001\naddport=no\nrunWebDav=no\n"
             "runWebDavHTTPS=no\nftplowport=0\nftphighport=0\n");
  root.Write("/etc.defaults/vemoinfo.conf", "maxservices=256\nsupportmysql=no\n");
  // The package entry is printed before the built-in ones. Its range 5000:5010 is printed as
  // 5000-5010 after the single port 80, and the protocol list after the slash is kept as given.
  root.Write("/usr/local/etc/services.d/pkg.sc",
             "[pkg]\ndesc=P\ntitle=P\nport_forward=yes\ndst.ports=\"5000:5010,80/tcp,udp\"\n"
             "src.ports=53/udp\n");
  const vemo::testing::RunResult result = root.Run(VEMOCTL_BINARY, {"services"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out,
            "pkg\tyes\tyes\t80,5000-5010/tcp,udp\t53/udp\n"
            "ipp\tyes\tno\t631/tcp\t-\n"
            "lpr\tyes\tno\t515/tcp\t-\n"
            "vs60\tyes\tno\t19999/udp\t-\n"
            "bonjour\tyes\tno\t5353/udp\t-\n"
            "iscsitrg\tyes\tyes\t3260/tcp\t-\n"
            "mfp\tyes\tno\t3240-3259/tcp\t-\n"
            "surveillance_ipcam\tyes\tno\t55900-55910/udp\t-\n"
            "snmp\tyes\tno\t161/udp\t-\n"
            "ftp\tyes\tyes\t21,55536-55551/tcp\t-\n"
            "afp\tyes\tyes\t548/tcp\t-\n"
            "cifs\tyes\tyes\t137,138,139,445/tcp\t137/udp\n"
            "nfs\tyes\tyes\t111,2049,892/tcp,udp\t-\n"
            "https\tyes\tyes\t443/tcp\t-\n"
            "http\tyes\tyes\t80/tcp\t-\n"
            "findhostd\tyes\tno\t1234,9997,9998,9999/udp\t-\n"
            "ups_server\tyes\tno\t3493/tcp\t-\n"
            "netbkp\tyes\tyes\t873/tcp\t-\n"
            "mysql\tno\tno\t3306/tcp\t-\n"
            "wmx_https\tyes\tyes\t5001/tcp\t-\n"
            "wmx\tyes\tyes\t5000/tcp\t-\n"
            "ssh\tyes\tyes\t22/tcp\t-\n"
            "telnet\tyes\tyes\t23/tcp\t-\n");
  // A stray argument after the subcommand is a usage error and exits with status 2.
  EXPECT_EQ(root.Run(VEMOCTL_BINARY, {"services", "extra"}).exit_status, 2);

  // The same entries as JSON, which Python's parser reads back.
  const vemo::testing::RunResult json = root.Run(VEMOCTL_BINARY, {"services", "--json"});
  EXPECT_EQ(json.exit_status, 0) << json.err;
  // Index 3 is vs60, an entry with no source ports, so its source is JSON null, which Python
  // prints as None. The count of 23 is the package entry plus every built-in line of the text
  // listing.
  EXPECT_EQ(vemo::testing::ParsedJson(root, json.out, "len(data), data[0], data[3]"),
            "23 {'name': 'pkg', 'supported': True, 'port_forward': True, 'destination': "
            "{'ports': ['80', '5000-5010'], 'protocols': 'tcp,udp'}, 'source': {'ports': "
            "['53'], 'protocols': 'udp'}} {'name': 'vs60', 'supported': True, 'port_forward': "
            "False, 'destination': {'ports': ['19999'], 'protocols': 'udp'}, 'source': None}\n");
}

}  // namespace
