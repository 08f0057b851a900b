/*
 * Tests of the service configuration API: composing and printing port lists, parsing port texts,
 * and reading service files, whole directories and single sections. They also cover writing a
 * section, including its conflict check, router rule and restarts. Describe turns a port list into
 * text for comparison. Ports and Files free their lists when a test leaves, even through a failed
 * ASSERT. ConfFileTest runs each test under a temporary root with a simulation active, so paths
 * and the syslog resolve inside that root. SectionSetTest adds a prepared root and a TFTP section
 * ready to write.
 */
#include "service/service_conf.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "stand_ins.h"
#include "test_root.h"

namespace {

using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

// The file SectionSetTest's request names ("vemo_tftpsys.sc"), placed in the system directory when
// the request's directory bit 1 is set.
constexpr char kSystemFile[] = "/usr/vemo/etc/services.d/vemo_tftpsys.sc";

// The ports of a list as "direction:first-last/protocol" in list order.
std::string Describe(const VEMO_SERVICE_CONF_PORT* list) {
  std::string text;
  for (; list != nullptr; list = list->next) {
    // {1, 1, 2, 137, 139} renders as "1:137-139/2"; the end port appears only when isRange is set.
    text += (text.empty() ? "" : " ") + std::to_string(list->direction) + ":" +
            std::to_string(list->port) +
            (list->isRange ? "-" + std::to_string(list->endPort) : "") + "/" +
            std::to_string(list->protocol);
  }
  return text;
}

struct Ports {
  ~Ports() { VEMOServiceConfPortFree(list); }
  VEMO_SERVICE_CONF_PORT* list = nullptr;
};

// ComposePortInfo puts each new entry at the head, so the range added second comes first. Each
// rejected entry must leave the list as it was.
TEST(PortTextTest, ComposeChecksTheEntryAndPutsItFirst) {
  Ports ports;
  const VEMO_SERVICE_CONF_PORT first = {1, 0, 2, 69, 0, nullptr};
  const VEMO_SERVICE_CONF_PORT range = {1, 1, 2, 137, 139, nullptr};
  ASSERT_EQ(VEMOServiceComposePortInfo(&first, &ports.list), 0);
  ASSERT_EQ(VEMOServiceComposePortInfo(&range, &ports.list), 0);
  EXPECT_EQ(Describe(ports.list), "1:137-139/2 1:69/2");
  const VEMO_SERVICE_CONF_PORT bad[] = {
      {2, 0, 1, 80, 0, nullptr},     // direction
      {0, 2, 1, 80, 0, nullptr},     // isRange
      {0, 0, 4, 80, 0, nullptr},     // no TCP or UDP bit
      {0, 1, 1, 10, 5, nullptr},     // range written backwards
      {0, 0, 1, 65536, 0, nullptr},  // not a port
  };
  for (const VEMO_SERVICE_CONF_PORT& entry : bad) {
    // The error code is cleared first, so the check sees only what this call set.
    VLIBCErrorSet(0, nullptr, 0);
    EXPECT_EQ(VEMOServiceComposePortInfo(&entry, &ports.list), -1);
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  }
  EXPECT_EQ(Describe(ports.list), "1:137-139/2 1:69/2");
}

// The port text follows list order, and the protocol text names the protocol bits. A list that
// mixes protocols, such as UDP 69 with TCP 80, is refused.
TEST(PortTextTest, PortsToStrWritesBothHalves) {
  Ports ports;
  const VEMO_SERVICE_CONF_PORT udp = {1, 0, 2, 69, 0, nullptr};
  ASSERT_EQ(VEMOServiceComposePortInfo(&udp, &ports.list), 0);
  char text[16];
  char protocols[16];
  ASSERT_EQ(VEMOServiceConfPortsToStr(ports.list, text, sizeof text, protocols, sizeof protocols),
            0);
  EXPECT_STREQ(text, "69");
  EXPECT_STREQ(protocols, "udp");

  Ports both;
  const VEMO_SERVICE_CONF_PORT range = {1, 1, 3, 137, 139, nullptr};
  const VEMO_SERVICE_CONF_PORT single = {1, 0, 3, 445, 0, nullptr};
  ASSERT_EQ(VEMOServiceComposePortInfo(&single, &both.list), 0);
  ASSERT_EQ(VEMOServiceComposePortInfo(&range, &both.list), 0);
  ASSERT_EQ(VEMOServiceConfPortsToStr(both.list, text, sizeof text, protocols, sizeof protocols),
            0);
  EXPECT_STREQ(text, "137:139,445");
  EXPECT_STREQ(protocols, "tcp,udp");
  // "137:139,445" needs 12 bytes, "tcp,udp" 8.
  EXPECT_EQ(VEMOServiceConfPortsToStr(both.list, text, 11, protocols, sizeof protocols), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BUFFER_TOO_SMALL);
  // "tcp,udp" plus its terminator needs 8 bytes, so 7 fails and 8 succeeds.
  EXPECT_EQ(VEMOServiceConfPortsToStr(both.list, text, 12, protocols, 7), -1);
  EXPECT_EQ(VEMOServiceConfPortsToStr(both.list, text, 12, protocols, 8), 0);

  const VEMO_SERVICE_CONF_PORT tcp = {1, 0, 1, 80, 0, nullptr};
  ASSERT_EQ(VEMOServiceComposePortInfo(&tcp, &ports.list), 0);
  EXPECT_EQ(VEMOServiceConfPortsToStr(ports.list, text, sizeof text, protocols, sizeof protocols),
            -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

// The second argument becomes each entry's direction, as the "1:" prefixes show. The protocol
// names give the masks seen in Describe: udp 2, tcp 1, tcp,udp 3.
TEST(PortTextTest, PortsGetReadsPortTexts) {
  const struct {
    const char* text;
    int count;
    const char* list;  // in reverse text order
  } cases[] = {
      {"69/udp", 1, "1:69/2"},
      {"137,138,139,445/tcp", 4, "1:445/1 1:139/1 1:138/1 1:137/1"},
      {"5000:5010/tcp,udp", 1, "1:5000-5010/3"},
      {"10:5/tcp", 1, "1:5-10/1"},  // a range written backwards is taken swapped
      {"0,65535/ TCP ", 2, "1:65535/1 1:0/1"},
      {"7:7/UDP", 1, "1:7/2"},
  };
  for (const auto& c : cases) {
    Ports ports;
    EXPECT_EQ(VEMOServiceConfPortsGet(c.text, 1, &ports.list), c.count) << c.text;
    EXPECT_EQ(Describe(ports.list), c.list) << c.text;
  }
  // Blanks are refused around ports but not around the protocol, as " TCP " above shows. '-'
  // ranges, the order "udp,tcp", and overlong numbers are refused. Each failure leaves the list
  // NULL.
  for (const char* bad : {"65536/tcp", "0x10/tcp", "/tcp", "1,,2/tcp", "1,/tcp", "10:/tcp",
                          ":10/tcp", "80 /tcp", " 80/tcp", "80/icmp", "80", "80/", "80/tcp,icmp",
                          "80/udp,tcp", "80-81/tcp", "99999999999/tcp", ""}) {
    Ports ports;
    EXPECT_EQ(VEMOServiceConfPortsGet(bad, 1, &ports.list), -1) << bad;
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER) << bad;
    EXPECT_EQ(ports.list, nullptr) << bad;
  }
  // Direction 0 here; the second call fails because the list already holds an entry.
  Ports full;
  ASSERT_EQ(VEMOServiceConfPortsGet("1/tcp", 0, &full.list), 1);
  EXPECT_EQ(VEMOServiceConfPortsGet("2/tcp", 0, &full.list), -1);  // must start empty
}

class ConfFileTest : public ::testing::Test {
 protected:
  // root_ is declared first, so it is built before the simulation that uses it and destroyed after
  // it.
  ConfFileTest() : simulation_(root_) {}

  TempRoot root_;
  ScopedSimulation simulation_;
};

struct Files {
  ~Files() { VEMOServiceConfFileFree(list); }
  VEMO_SERVICE_CONF_FILE* list = nullptr;
};

// Invalid section names, sections without dst.ports and sections with bad ports are logged and
// dropped without failing the file. "YES" sets portForward and "maybe" does not. Key values of the
// form "section:key" are split and trimmed.
TEST_F(ConfFileTest, ConfGetReadsTheGlobalSectionAndTheServices) {
  const std::string path = "/usr/local/etc/services.d/pkg.sc";
  root_.Write(
      path,
      "[global]\nversion=2\nsupport_key=\"supportpkg\"\nrun_key=runpkg\n"
      "[pkg-web]\nport_forward=\"YES\"\ndesc=\"Web\"\ndesc_key=\" pkg : web_desc \"\n"
      "title=\"Web server\"\ntitle_key=\"pkg:web_title\"\ndst.ports=\"8080,9000:9010/tcp\"\n"
      "src.ports=\"53/udp\"\n"
      "[bad name]\ndesc=x\ntitle=x\ndst.ports=1/tcp\n"
      "[no_ports]\ndesc=x\ntitle=x\n"
      "[bad_ports]\ndesc=x\ntitle=x\ndst.ports=\"70000/tcp\"\n"
      "[pkg.sync_2]\ndesc=Sync\ntitle=Sync\ndst.ports=873/tcp\nport_forward=maybe\n");
  Files files;
  ASSERT_EQ(VEMOServiceConfGet(path.c_str(), &files.list), 1);
  const VEMO_SERVICE_CONF_FILE* file = files.list;
  EXPECT_EQ(file->version, 2);
  EXPECT_STREQ(file->supportKey, "supportpkg");
  EXPECT_STREQ(file->runKey, "runpkg");
  const VEMO_SERVICE_CONF_SECTION* web = file->pSections;
  ASSERT_NE(web, nullptr);
  EXPECT_STREQ(web->name, "pkg-web");
  EXPECT_EQ(web->portForward, 1);
  EXPECT_STREQ(web->desc, "Web");
  EXPECT_STREQ(web->descKeySection, "pkg");
  EXPECT_STREQ(web->descKey, "web_desc");
  EXPECT_STREQ(web->title, "Web server");
  EXPECT_STREQ(web->titleKeySection, "pkg");
  EXPECT_STREQ(web->titleKey, "web_title");
  EXPECT_EQ(Describe(web->dstPorts), "1:9000-9010/1 1:8080/1");
  EXPECT_EQ(Describe(web->srcPorts), "0:53/2");
  const VEMO_SERVICE_CONF_SECTION* sync = web->next;
  ASSERT_NE(sync, nullptr);
  EXPECT_STREQ(sync->name, "pkg.sync_2");
  EXPECT_EQ(sync->portForward, 0);
  EXPECT_EQ(sync->srcPorts, nullptr);
  EXPECT_EQ(sync->next, nullptr);
  const std::string log = root_.Syslog();
  EXPECT_NE(log.find("err\tservice_conf_get:N Section name format error (File: " + path +
                     ", Section Name: [bad name])! It can not be empty, and just can composed "
                     "of a~z, 0~9, `-`, '_', vemoerr=[0x0D00 service_conf_get:N]\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Section [no_ports] of " + path + " has no dst.ports"), std::string::npos);
  EXPECT_NE(log.find("port format error (70000/tcp)"), std::string::npos);
}

// The whole file is read once: every section name still gets the entries of the first
// section of that name, as reading that section alone gives them.
TEST_F(ConfFileTest, ConfGetGivesEachNameTheEntriesOfItsFirstSection) {
  const std::string path = "/usr/local/etc/services.d/twice.sc";
  // "[not a header" ends [cut] before its dst.ports line, so [cut] is logged as having none. The
  // first [global] section supplies version and run_key.
  root_.Write(path,
              "[twice]\ndesc=first\ntitle=t\ndst.ports=1/tcp\n"
              "[empty]\n"
              "[cut]\ndesc=c\ntitle=c\n[not a header\ndst.ports=3/tcp\n"
              "[global]\nversion=3\nrun_key=late\n"
              "[twice]\ndesc=second\ntitle=t\ndst.ports=2/tcp\n"
              "[global]\nversion=4\n");
  Files files;
  ASSERT_EQ(VEMOServiceConfGet(path.c_str(), &files.list), 1);
  EXPECT_EQ(files.list->version, 3);
  EXPECT_STREQ(files.list->runKey, "late");
  std::string read;
  for (const VEMO_SERVICE_CONF_SECTION* section = files.list->pSections; section != nullptr;
       section = section->next) {
    read +=
        std::string(section->name) + "=" + section->desc + ":" + Describe(section->dstPorts) + " ";
  }
  // Both [twice] headers yield the first section's desc and ports.
  EXPECT_EQ(read, "twice=first:1:1/1 twice=first:1:1/1 ");
  EXPECT_NE(root_.Syslog().find("Section [cut] of " + path + " has no dst.ports"),
            std::string::npos);
}

// A file with only [global] is refused with an exact log line, and a missing file is refused too.
TEST_F(ConfFileTest, ConfGetRefusesAFileWithOnlyTheGlobalSection) {
  root_.Write("/usr/vemo/etc/services.d/empty.sc", "[global]\nversion=1\n");
  Files files;
  EXPECT_EQ(VEMOServiceConfGet("/usr/vemo/etc/services.d/empty.sc", &files.list), -1);
  EXPECT_EQ(files.list, nullptr);
  EXPECT_EQ(root_.Syslog(),
            "err\tservice_conf_get:N Configure file format error! (file: "
            "/usr/vemo/etc/services.d/empty.sc) Only [global] section, you should add at least "
            "one service section in the file. vemoerr=[0x0D00 service_conf_get:N]\n");
  EXPECT_EQ(VEMOServiceConfGet("/usr/vemo/etc/services.d/missing.sc", &files.list), -1);
}

TEST_F(ConfFileTest, ConfEnumReadsTheSelectedDirectoriesInNameOrder) {
  const std::string service = "desc=d\ntitle=t\ndst.ports=1/tcp\n";
  root_.Write("/usr/vemo/etc/services.d/b.sc", "[sys_b]\n" + service);
  root_.Write("/usr/vemo/etc/services.d/a.sc", "[sys_a]\n" + service);
  root_.Write("/usr/vemo/etc/services.d/notes.txt", "[txt]\n" + service);
  root_.Write("/usr/vemo/etc/services.d/broken.sc", "[global]\n");
  root_.Write("/usr/local/etc/services.d/pkg.sc", "[pkg]\n" + service);
  // Bit 1 reads the system directory and bit 2 the packages' directory, with the system directory
  // first and names sorted. Non-.sc files are ignored, and the broken file is left out of the
  // count.
  for (const auto& [bits, names] : std::vector<std::pair<int, std::string>>{
           {1, "sys_a sys_b "}, {2, "pkg "}, {3, "sys_a sys_b pkg "}}) {
    Files files;
    const int expected = bits == 2 ? 1 : bits == 1 ? 2 : 3;
    EXPECT_EQ(VEMOServiceConfEnum(&files.list, bits), expected);
    std::string read;
    for (const VEMO_SERVICE_CONF_FILE* file = files.list; file != nullptr; file = file->next) {
      read += std::string(file->pSections->name) + " ";
    }
    EXPECT_EQ(read, names);
  }
  Files files;
  // Neither selecting no directory nor an unknown bit is accepted.
  EXPECT_EQ(VEMOServiceConfEnum(&files.list, 0), -1);
  EXPECT_EQ(VEMOServiceConfEnum(&files.list, 4), -1);
}

// The result is 1 for a found section, 0 with NOT_FOUND for an absent name, and -1 for a section
// without dst.ports or an invalid name. Only the successful call appends to the list.
TEST_F(ConfFileTest, SectionGetTellsMissingFromBroken) {
  root_.Write(kSystemFile, "[TFTP]\ndesc=d\ntitle=t\ndst.ports=69/udp\n[bad]\ndesc=d\ntitle=t\n");
  VEMO_SERVICE_CONF_SECTION* list = nullptr;
  EXPECT_EQ(VEMOServiceConfSectionGet(kSystemFile, "TFTP", &list), 1);
  EXPECT_EQ(VEMOServiceConfSectionGet(kSystemFile, "other", &list), 0);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_NOT_FOUND);
  EXPECT_EQ(VEMOServiceConfSectionGet(kSystemFile, "bad", &list), -1);
  EXPECT_EQ(VEMOServiceConfSectionGet(kSystemFile, "x y", &list), -1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->next, nullptr);
  VEMOServiceConfSectionFree(list);
}

// The TFTP service as the migration step writes it.
class SectionSetTest : public ConfFileTest {
 protected:
  SectionSetTest() {
    vemo::service::testing::PrepareRoot(root_);
    std::strcpy(section_.name, "TFTP");
    std::strcpy(section_.title, "TFTP");
    std::strcpy(section_.titleKeySection, "firewall");
    std::strcpy(section_.titleKey, "firewall_service_opt_tftp");
    std::strcpy(section_.desc, "TFTP");
    std::strcpy(section_.descKeySection, "firewall");
    std::strcpy(section_.descKey, "firewall_service_desc_tftp");
    section_.portForward = 1;
    SetPorts("69/udp");
    std::strcpy(request_.fileName, "vemo_tftpsys.sc");
    std::strcpy(request_.serviceName, "TFTP");
  }
  ~SectionSetTest() override {
    VEMOServiceConfPortFree(section_.dstPorts);
    VEMOServiceConfPortFree(section_.srcPorts);
  }

  // The old list is freed first because VEMOServiceConfPortsGet refuses a list that is not empty.
  void SetPorts(const char* text) {
    VEMOServiceConfPortFree(section_.dstPorts);
    section_.dstPorts = nullptr;
    ASSERT_GT(VEMOServiceConfPortsGet(text, 1, &section_.dstPorts), 0);
  }

  VEMO_SERVICE_CONF_SECTION section_ = {};
  VEMO_SERVICE_CONF_SET_REQ request_ = {1, 1, 1, VEMO_SERVICE_SET_WRITE_FILE, "", "", 1};
};

// A new file begins with a line break. Entries come in the hash's slot order: desc, src.ports,
// title, port_forward, title_key, dst.ports, desc_key.
constexpr char kTftpSection[] =
    "\n[TFTP]\n"
    "desc=\"TFTP\"\n"
    "title=\"TFTP\"\n"
    "port_forward=\"yes\"\n"
    "title_key=\"firewall:firewall_service_opt_tftp\"\n"
    "dst.ports=\"69/udp\"\n"
    "desc_key=\"firewall:firewall_service_desc_tftp\"\n";

TEST_F(SectionSetTest, WritesTheSectionOnceAndReplacesItAfterwards) {
  ASSERT_EQ(VEMOServiceConfSectionSet(&request_, &section_), 0) << root_.Syslog();
  // Writing the same section twice leaves the file byte for byte the same: no second [TFTP]
  // section is added.
  EXPECT_EQ(root_.Read(kSystemFile), kTftpSection);
  ASSERT_EQ(VEMOServiceConfSectionSet(&request_, &section_), 0) << root_.Syslog();
  EXPECT_EQ(root_.Read(kSystemFile), kTftpSection);

  // A second write with other ports replaces the section and keeps the others.
  root_.Write(kSystemFile, std::string("[other]\ndesc=o\ntitle=o\ndst.ports=7/tcp") + kTftpSection);
  SetPorts("69,1069:1070/udp");
  ASSERT_EQ(VEMOServiceConfPortsGet("53/udp", 0, &section_.srcPorts), 1);
  section_.portForward = 0;
  ASSERT_EQ(VEMOServiceConfSectionSet(&request_, &section_), 0) << root_.Syslog();
  // The TFTP section is replaced in place after [other]; ports come out in list order and
  // portForward 0 is written as "no".
  const std::string replaced =
      "[other]\ndesc=o\ntitle=o\ndst.ports=7/tcp\n"
      "[TFTP]\ndesc=\"TFTP\"\nsrc.ports=\"53/udp\"\ntitle=\"TFTP\"\nport_forward=\"no\"\n"
      "title_key=\"firewall:firewall_service_opt_tftp\"\ndst.ports=\"1069:1070,69/udp\"\n"
      "desc_key=\"firewall:firewall_service_desc_tftp\"\n";
  EXPECT_EQ(root_.Read(kSystemFile), replaced);
  // Written again without source ports, the section keeps none.
  VEMOServiceConfPortFree(section_.srcPorts);
  section_.srcPorts = nullptr;
  ASSERT_EQ(VEMOServiceConfSectionSet(&request_, &section_), 0);
  EXPECT_EQ(root_.Read(kSystemFile).find("src.ports"), std::string::npos);

  // Directory bit 1 alone chooses the packages' directory.
  request_.directory = 2;
  // With directory 2, the same file name lands in the packages' directory.
  ASSERT_EQ(VEMOServiceConfSectionSet(&request_, &section_), 0);
  EXPECT_TRUE(root_.Exists("/usr/local/etc/services.d/vemo_tftpsys.sc"));
}

TEST_F(SectionSetTest, APortOfAnotherFirewallServiceIsRefusedAndNoFileIsLeft) {
  SetPorts("2222,22/tcp");  // ssh is a built-in TCP service
  // A refused write creates neither the file nor its directory, and the log lists the clashing
  // ports in ascending order.
  EXPECT_EQ(VEMOServiceConfSectionSet(&request_, &section_), -1);
  EXPECT_FALSE(root_.Exists(kSystemFile));
  EXPECT_FALSE(root_.Exists("/usr/vemo/etc/services.d"));
  EXPECT_NE(root_.Syslog().find("err\tservice_conf_section_set:N Port conflict with existing "
                                "ports! (port: 22,2222/tcp)[0x0D00 service_conf_section_set:N]\n"),
            std::string::npos)
      << root_.Syslog();
  // The same port over UDP belongs to no firewall service.
  SetPorts("22/udp");
  EXPECT_EQ(VEMOServiceConfSectionSet(&request_, &section_), 0);
  // A service may keep its own ports: TFTP's 69 is skipped when TFTP is written again.
  SetPorts("69/udp");
  // Writing TFTP again skips TFTP's own ports, so its 69 does not collide with itself.
  EXPECT_EQ(VEMOServiceConfSectionSet(&request_, &section_), 0);
}

TEST_F(SectionSetTest, TheRouterToolGetsQuotedWordsAndAFailureRemovesTheNewFile) {
  using vemo::service::testing::RecordingStandIn;
  // With the router flag, the tool is called with the service name, its ports in ascending order
  // with '-' ranges, the protocols and "yes".
  request_.flags = VEMO_SERVICE_SET_WRITE_FILE | VEMO_SERVICE_SET_ROUTER_RULE;
  request_.restartMask = 3;
  SetPorts("6000:6010,69/tcp,udp");
  RecordingStandIn(root_, "/usr/vemo/sbin/vemoroutertool", "echo ok\n");
  ASSERT_EQ(VEMOServiceConfSectionSet(&request_, &section_), 0) << root_.Syslog();
  EXPECT_EQ(root_.Read(vemo::service::testing::kRecord),
            "vemoroutertool --set TFTP 69,6000-6010 tcp,udp yes\n");
  EXPECT_TRUE(root_.Exists(kSystemFile));

  // A full router table fails the write; the file this call created goes again.
  std::strcpy(request_.fileName, "new.sc");
  RecordingStandIn(root_, "/usr/vemo/sbin/vemoroutertool", "echo 'Exceed max router rule'\n");
  // The tool's "Exceed max router rule" answer fails the write, and the file this call created is
  // removed.
  EXPECT_EQ(VEMOServiceConfSectionSet(&request_, &section_), -1);
  EXPECT_FALSE(root_.Exists("/usr/vemo/etc/services.d/new.sc"));
  EXPECT_NE(root_.Syslog().find("Exceed max router rules![0x2900 service_conf_section_set:N]"),
            std::string::npos);
  // So does a tool that says nothing; an existing file keeps its sections.
  RecordingStandIn(root_, "/usr/vemo/sbin/vemoroutertool", "exit 1\n");
  std::strcpy(request_.fileName, "vemo_tftpsys.sc");
  const std::string before = root_.Read(kSystemFile);
  // A tool that exits with an error and prints nothing also fails the write, and the existing file
  // keeps its exact contents.
  EXPECT_EQ(VEMOServiceConfSectionSet(&request_, &section_), -1);
  EXPECT_EQ(root_.Read(kSystemFile), before);
}

TEST_F(SectionSetTest, RestartAfterTheWriteReloadsTheFirewallAndTheRouter) {
  using vemo::service::testing::RecordingStandIn;
  request_.action = 2;
  request_.restartMask = 3;
  RecordingStandIn(root_, "/usr/vemo/etc/rc.d/S01iptables.sh");
  RecordingStandIn(root_, "/usr/vemo/etc/rc.d/S13vemorelayd.sh");
  RecordingStandIn(root_, "/usr/vemo/sbin/vemoroutertool");
  ASSERT_EQ(VEMOServiceConfSectionSet(&request_, &section_), 0) << root_.Syslog();
  // The restart runs the firewall reload with the firewall directory, then the router tool's hup,
  // then the relay's hup, in that order.
  EXPECT_EQ(root_.Read(vemo::service::testing::kRecord),
            "S01iptables.sh force-reload 0 " + root_.Host("/etc/firewall") +
                "\nvemoroutertool --hup\nS13vemorelayd.sh hup\n")
      << root_.Syslog();
  // A failing restart is logged and does not fail the write.
  root_.Write("/usr/vemo/etc/rc.d/S01iptables.sh", "#!/bin/sh\nexit 1\n", 0755);
  EXPECT_EQ(VEMOServiceConfSectionSet(&request_, &section_), 0);
  EXPECT_NE(root_.Syslog().find("Restart service fail"), std::string::npos);
}

TEST_F(SectionSetTest, BadRequestsChangeNothing) {
  // Each change alone must make the call fail with BAD_PARAMETER: a bad action, restart mask,
  // operation, flag, directory, file name or service name, an empty desc, or line breaks in a text
  // field.
  const std::function<void(VEMO_SERVICE_CONF_SET_REQ*, VEMO_SERVICE_CONF_SECTION*)> changes[] = {
      [](auto* r, auto*) { r->action = 3; },
      [](auto* r, auto*) { r->restartMask = 0; },
      [](auto* r, auto*) { r->operation = 4; },
      [](auto* r, auto*) { r->flags = 32; },
      [](auto* r, auto*) { r->directory = 0; },
      [](auto* r, auto*) { std::strcpy(r->fileName, ""); },
      [](auto* r, auto*) { std::strcpy(r->fileName, "../../../etc/passwd"); },
      [](auto* r, auto*) { std::strcpy(r->fileName, "sub/x.sc"); },
      [](auto* r, auto*) { std::strcpy(r->serviceName, ""); },
      [](auto* r, auto*) { std::strcpy(r->serviceName, "TFTP;reboot"); },
      [](auto* r, auto*) { std::strcpy(r->serviceName, "a b"); },
      [](auto*, auto* s) { std::strcpy(s->desc, ""); },
      [](auto*, auto* s) { std::strcpy(s->title, "two\n[lines]"); },
      [](auto*, auto* s) { std::strcpy(s->descKey, "x\ry"); },
  };
  for (const auto& change : changes) {
    VEMO_SERVICE_CONF_SET_REQ request = request_;
    // A fresh copy per case keeps the changes from piling up. The copied section shares dstPorts,
    // which only the fixture frees.
    VEMO_SERVICE_CONF_SECTION section = section_;
    change(&request, &section);
    VLIBCErrorSet(0, nullptr, 0);
    EXPECT_EQ(VEMOServiceConfSectionSet(&request, &section), -1);
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  }
  VEMO_SERVICE_CONF_SECTION no_ports = section_;
  no_ports.dstPorts = nullptr;
  EXPECT_EQ(VEMOServiceConfSectionSet(&request_, &no_ports), -1);
  EXPECT_EQ(VEMOServiceConfSectionSet(nullptr, &section_), -1);
  // No failing call may create either services directory.
  EXPECT_FALSE(root_.Exists("/usr/vemo/etc/services.d"));
  EXPECT_FALSE(root_.Exists("/usr/local/etc/services.d"));
}

}  // namespace
