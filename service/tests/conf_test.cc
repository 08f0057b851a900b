#include "service/service_conf.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "test_root.h"

namespace {

using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

constexpr char kSystemFile[] = "/usr/vemo/etc/services.d/vemo_tftpsys.sc";

// The ports of a list as "direction:first-last/protocol" in list order.
std::string Describe(const VEMO_SERVICE_CONF_PORT* list) {
  std::string text;
  for (; list != nullptr; list = list->next) {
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
    VLIBCErrorSet(0, nullptr, 0);
    EXPECT_EQ(VEMOServiceComposePortInfo(&entry, &ports.list), -1);
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  }
  EXPECT_EQ(Describe(ports.list), "1:137-139/2 1:69/2");
}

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
  EXPECT_EQ(VEMOServiceConfPortsToStr(both.list, text, 12, protocols, 7), -1);
  EXPECT_EQ(VEMOServiceConfPortsToStr(both.list, text, 12, protocols, 8), 0);

  const VEMO_SERVICE_CONF_PORT tcp = {1, 0, 1, 80, 0, nullptr};
  ASSERT_EQ(VEMOServiceComposePortInfo(&tcp, &ports.list), 0);
  EXPECT_EQ(VEMOServiceConfPortsToStr(ports.list, text, sizeof text, protocols, sizeof protocols),
            -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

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
  for (const char* bad : {"65536/tcp", "0x10/tcp", "/tcp", "1,,2/tcp", "1,/tcp", "10:/tcp",
                          ":10/tcp", "80 /tcp", " 80/tcp", "80/icmp", "80", "80/", "80/tcp,icmp",
                          "80/udp,tcp", "80-81/tcp", "99999999999/tcp", ""}) {
    Ports ports;
    EXPECT_EQ(VEMOServiceConfPortsGet(bad, 1, &ports.list), -1) << bad;
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER) << bad;
    EXPECT_EQ(ports.list, nullptr) << bad;
  }
  Ports full;
  ASSERT_EQ(VEMOServiceConfPortsGet("1/tcp", 0, &full.list), 1);
  EXPECT_EQ(VEMOServiceConfPortsGet("2/tcp", 0, &full.list), -1);  // must start empty
}

class ConfFileTest : public ::testing::Test {
 protected:
  ConfFileTest() : simulation_(root_) {}

  TempRoot root_;
  ScopedSimulation simulation_;
};

struct Files {
  ~Files() { VEMOServiceConfFileFree(list); }
  VEMO_SERVICE_CONF_FILE* list = nullptr;
};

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
  EXPECT_EQ(VEMOServiceConfEnum(&files.list, 0), -1);
  EXPECT_EQ(VEMOServiceConfEnum(&files.list, 4), -1);
}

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

}  // namespace
