#include "schedule/power.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "schedule_fixture.h"
#include "test_root.h"

namespace {

using vemo::schedule::testing::ScopedTimeZone;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

std::string Hex(const void* bytes, size_t size) {
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", static_cast<const unsigned char*>(bytes)[i]);
    text += pair;
  }
  return text;
}

// The BIOS driver's log line of a power-on schedule with these (minute, hour, mask)
// entries.
std::string ScheduleLine(const std::vector<std::array<uint8_t, 3>>& entries) {
  VEMOPowerOnSchedule record;
  std::memset(&record, 0, sizeof record);
  record.count = static_cast<int32_t>(entries.size());
  record.enabled = entries.empty() ? 0 : 1;
  for (size_t i = 0; i < entries.size(); ++i) {
    std::memcpy(record.entries[i], entries[i].data(), 3);
  }
  return "0xc1344b13 " + Hex(&record, sizeof record) + "\n";
}

std::string StatusLine(int code) {
  VEMO_BIOS_HW_STATUS request;
  std::memset(&request, 0, sizeof request);
  request.code = code;
  return "0xc0884b01 " + Hex(&request, sizeof request) + "\n";
}

constexpr char kStandbyQuery[] = "0xc0044bda \n";
constexpr char kSuperIoRead[] = "0xc0034bd8 04fa00\n";

// A simulated appliance with the BIOS driver and the serial port, on Monday 2013-05-13.
class PowerTest : public ::testing::Test {
 protected:
  void SetUp() override { Start("standby=1\n"); }

  void Start(const std::string& settings) {
    simulation_.reset();
    root_.Write("/.sim.conf", "now=2013-05-13 10:00\n" + settings);
    root_.Write("/dev/vemobios", "");
    root_.Write("/dev/ttyS1", "");
    root_.MakeDir("/etc");
    simulation_ = std::make_unique<ScopedSimulation>(root_);
  }

  std::string Bios() const { return root_.Read("/dev/vemobios"); }

  TempRoot root_;
  std::unique_ptr<ScopedSimulation> simulation_;
};

TEST_F(PowerTest, NoScheduleFileSendsAnEmptyScheduleAndInactive) {
  ScopedTimeZone zone("UTC-1");
  ASSERT_EQ(VEMOAutoPowerOnSet(), 0);
  EXPECT_EQ(Bios(), std::string(kStandbyQuery) + kSuperIoRead + "0xc0034bd9 04fa12\n" +
                        ScheduleLine({}) + StatusLine(0x5701));
}

TEST_F(PowerTest, PowerOnTimesGoToTheDriverInItsTimeBase) {
  struct {
    const char* zone;
    uint8_t hour, minute, mask;
    std::array<uint8_t, 3> sent;  // minute, hour, mask
  } cases[] = {
      {"UTC-1", 7, 30, 0x02, {30, 6, 0x02}},      // UTC+1, Monday 07:30
      {"UTC-8", 5, 0, 0x02, {0, 21, 0x01}},       // UTC+8, Monday 05:00 -> Sunday 21:00
      {"UTC-8", 5, 0, 0x01, {0, 21, 0x40}},       // Sunday moves back to Saturday
      {"UTC+5", 22, 15, 0x40, {15, 3, 0x01}},     // Saturday 22:15 -> Sunday 03:15
      {"UTC-5:30", 3, 10, 0x7F, {40, 21, 0x7F}},  // half-hour zone, every day
      {"UTC+3:30", 23, 45, 0x08, {15, 3, 0x10}},  // minutes carry into the next day
  };
  for (const auto& c : cases) {
    ScopedTimeZone zone(c.zone);
    root_.Write("/dev/vemobios", "");
    const VEMOPowerEntry entries[] = {{1, c.mask, c.hour, c.minute}, {0, 0x7F, 1, 1}};
    ASSERT_EQ(VEMOAutoPowerConfSet(VEMO_POWER_ON, 2, entries), 2);
    ASSERT_EQ(VEMOAutoPowerOnSet(), 0);
    EXPECT_EQ(Bios(), std::string(kStandbyQuery) + kSuperIoRead + "0xc0034bd9 04fa00\n" +
                          ScheduleLine({c.sent}) + StatusLine(0x5700))
        << c.zone;
  }
}

TEST_F(PowerTest, DaylightSavingTimeMovesTheDriverTimeByItsShift) {
  ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");  // summer time on 2013-05-13: UTC+2
  const VEMOPowerEntry entry = {1, 0x02, 7, 30};
  ASSERT_EQ(VEMOAutoPowerConfSet(VEMO_POWER_ON, 1, &entry), 1);
  ASSERT_EQ(VEMOAutoPowerOnSet(), 0);
  EXPECT_NE(Bios().find(ScheduleLine({{30, 5, 0x02}})), std::string::npos);
}

TEST_F(PowerTest, StandbyRules) {
  ScopedTimeZone zone("UTC0");
  const VEMOPowerEntry enabled = {1, 0x7F, 7, 0};
  const VEMOPowerEntry disabled = {0, 0x7F, 7, 0};
  // The register holds 0x33 before: setting the standby bits keeps it, clearing gives 0x21.
  constexpr char kBefore[] = "0xc0034bd9 04fa33\n";
  struct {
    const char* standby;
    const VEMOPowerEntry* entry;
    const char* written;  // the register written, or "" when nothing changes
  } cases[] = {
      {"standby=0\n", &enabled, "04fa33"},  {"standby=1\n", &enabled, "04fa21"},
      {"standby=1\n", &disabled, "04fa33"}, {"standby=2\n", &enabled, ""},
      {"standby=2\n", &disabled, ""},
  };
  for (const auto& c : cases) {
    Start(c.standby);
    ASSERT_EQ(VEMOAutoPowerConfSet(VEMO_POWER_ON, 1, c.entry), 1);
    root_.Write("/dev/vemobios", kBefore);
    ASSERT_EQ(VEMOEuPStatusModify(), 0);
    const std::string expected = *c.written == '\0'
                                     ? std::string(kBefore) + kStandbyQuery
                                     : std::string(kBefore) + kStandbyQuery +
                                           "0xc0034bd8 04fa00\n0xc0034bd9 " + c.written + "\n";
    EXPECT_EQ(Bios(), expected) << c.standby;
  }
}

TEST_F(PowerTest, WakeOnLanKeepsStandbyOff) {
  Start("standby=0\n");
  root_.Write("/etc.defaults/vemoinfo.conf", "support_wol=\"yes\"\nmaxlanport=\"2\"\n");
  root_.Write("/etc/vemoinfo.conf", "eth0_wol_options=\"d\"\neth1_wol_options=\"g\"\n");
  EXPECT_EQ(VEMONetIfNumGet(), 2);
  EXPECT_EQ(VEMONetWOLIsEnabled("eth0"), 0);
  EXPECT_EQ(VEMONetWOLIsEnabled("eth1"), 1);
  EXPECT_EQ(VEMONetWOLIsEnabled("eth2"), 0);
  EXPECT_EQ(VEMONetWOLIsEnabled(nullptr), 0);
  root_.Write("/dev/vemobios", "0xc0034bd9 04fa33\n");
  ASSERT_EQ(VEMOEuPStatusModify(), 0);
  EXPECT_EQ(Bios(), std::string("0xc0034bd9 04fa33\n") + kStandbyQuery +
                        "0xc0034bd8 04fa00\n0xc0034bd9 04fa21\n");

  // Without Wake-on-LAN support the interfaces' settings do not count.
  root_.Write("/etc.defaults/vemoinfo.conf", "maxlanport=\"2\"\n");
  EXPECT_EQ(VEMONetWOLIsEnabled("eth1"), 0);
  // The kernel's count of internal interfaces comes first.
  root_.Write("/proc/sys/kernel/vemo_internal_netif_num", "4\n");
  EXPECT_EQ(VEMONetIfNumGet(), 4);
  root_.Write("/proc/sys/kernel/vemo_internal_netif_num", "0\n");
  EXPECT_EQ(VEMONetIfNumGet(), 2);
  root_.Write("/etc.defaults/vemoinfo.conf", "");
  EXPECT_EQ(VEMONetIfNumGet(), 1);
}

TEST_F(PowerTest, StatusCodesThroughTheDriver) {
  ASSERT_EQ(VEMOHWStatusSet(0x5301, 5, "hello"), 0);
  VEMO_BIOS_HW_STATUS request;
  std::memset(&request, 0, sizeof request);
  request.code = 0x5301;
  request.length = 5;
  std::memcpy(request.text, "hello", 5);
  EXPECT_EQ(Bios(), "0xc0884b01 " + Hex(&request, sizeof request) + "\n");
  EXPECT_EQ(VEMOHWStatusSet(0x5301, 3, nullptr), -1);
  EXPECT_EQ(VEMOHWStatusSet(0x5301, -1, "x"), 0);
  // A text longer than the request block is cut to 127 characters.
  root_.Write("/dev/vemobios", "");
  const std::string longer(300, 'a');
  ASSERT_EQ(VEMOHWStatusSet(0x4002, 300, longer.c_str()), 0);
  request.code = 0x4002;
  request.length = 300;
  std::memset(request.text, 'a', 127);
  EXPECT_EQ(Bios(), "0xc0884b01 " + Hex(&request, sizeof request) + "\n");
  EXPECT_EQ(VEMOSupportUART2(), 0);
}

// Programs one power-on entry and sends some status codes in the root named by
// SERIAL_TEST_ROOT; exits 0 when all succeeded. `own` is the root the test process made
// for itself, removed before it exits.
void ProgramOnASerialPortModel(const TempRoot& own) {
  std::filesystem::remove_all(std::filesystem::path(own.root()).parent_path());
  std::unique_ptr<vemo::platform::Env> env =
      vemo::platform::NewSimulatedEnv(std::getenv("SERIAL_TEST_ROOT"), "");
  vemo::platform::Env::Install(env.get());
  setenv("TZ", "UTC-1", 1);
  tzset();
  const VEMOPowerEntry entry = {1, 0x02, 7, 30};
  bool ok = VEMOSupportUART2() == 1 && VEMOAutoPowerOnSet() == 0 &&
            VEMOAutoPowerConfSet(VEMO_POWER_ON, 1, &entry) == 1 && VEMOAutoPowerOnSet() == 0;
  for (int code : {0x5205, 0x0801, 0x1100, 0x1234, 0x5400}) {
    ok = ok && VEMOHWStatusSet(code, 0, nullptr) == 0;
  }
  std::exit(ok ? 0 : 1);
}

// On a model with the second serial port the status codes go to it as command bytes.
// The model is asked once per process, so this runs in a freshly started test process.
TEST_F(PowerTest, StatusCodesOverTheSerialPort) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  root_.Write("/etc.defaults/vemoinfo.conf", "supportuart2=\"yes\"\n");
  // The test process started for the death test runs this body again: it keeps the
  // first process's root.
  setenv("SERIAL_TEST_ROOT", root_.root().c_str(), 0);
  EXPECT_EXIT(ProgramOnASerialPortModel(root_), ::testing::ExitedWithCode(0), "");
  unsetenv("SERIAL_TEST_ROOT");
  EXPECT_EQ(root_.Read("/dev/ttyS1"), std::string("rsLA1\x38\x3B\0\x31", 9));
  EXPECT_EQ(Bios().find("0xc0884b01"), std::string::npos);
  EXPECT_NE(Bios().find(ScheduleLine({{30, 6, 0x02}})), std::string::npos);
}

TEST_F(PowerTest, ScheduleFileRoundTripAndPackedNumbers) {
  const VEMOPowerEntry on[] = {{1, 127, 7, 30}, {0, 34, 23, 5}};
  const VEMOPowerEntry off[] = {{1, 0x41, 22, 59}};
  ASSERT_EQ(VEMOAutoPowerConfSet(VEMO_POWER_ON, 2, on), 2);
  ASSERT_EQ(VEMOAutoPowerConfSet(VEMO_POWER_OFF, 1, off), 3);
  // enabled << 24 | mask << 16 | hour << 8 | minute
  EXPECT_EQ(root_.Read(VEMO_POWER_SCHED_CONF),
            "[Power On schedule]\n"
            "25102110\n"
            "2234117\n"
            "[Power Off schedule]\n"
            "21042747\n");
  VEMOPowerEntry read[VEMO_POWER_ENTRY_MAX];
  ASSERT_EQ(VEMOAutoPowerConfGet(VEMO_POWER_ON, VEMO_POWER_ENTRY_MAX, read), 2);
  EXPECT_EQ(read[1].enabled, 0);
  EXPECT_EQ(read[1].wdayMask, 34);
  EXPECT_EQ(read[1].hour, 23);
  EXPECT_EQ(read[1].minute, 5);
  ASSERT_EQ(VEMOAutoPowerConfGet(VEMO_POWER_OFF, VEMO_POWER_ENTRY_MAX, read), 1);
  EXPECT_EQ(read[0].wdayMask, 0x41);
  // The writer masks each value to its width.
  const VEMOPowerEntry wide = {3, 0xFF, 0x3F, 0xFF};
  ASSERT_EQ(VEMOAutoPowerConfSet(VEMO_POWER_OFF, 1, &wide), 3);
  ASSERT_EQ(VEMOAutoPowerConfGet(VEMO_POWER_OFF, 1, read), 1);
  EXPECT_EQ(read[0].enabled, 1);
  EXPECT_EQ(read[0].wdayMask, 0x7F);
  EXPECT_EQ(read[0].hour, 0x1F);
  EXPECT_EQ(read[0].minute, 0x3F);
  EXPECT_EQ(VEMOAutoPowerConfSet(VEMO_POWER_OFF, VEMO_POWER_ENTRY_MAX + 1, on), -1);
}

TEST_F(PowerTest, DamagedScheduleFiles) {
  VEMOPowerEntry read[VEMO_POWER_ENTRY_MAX];
  EXPECT_EQ(VEMOAutoPowerConfGet(VEMO_POWER_ON, VEMO_POWER_ENTRY_MAX, read), 0);  // no file

  root_.Write(VEMO_POWER_SCHED_CONF, "[Power Off schedule]\n21042747\n");
  EXPECT_EQ(VEMOAutoPowerConfGet(VEMO_POWER_ON, VEMO_POWER_ENTRY_MAX, read), -1);
  EXPECT_EQ(VEMOAutoPowerConfGet(VEMO_POWER_OFF, VEMO_POWER_ENTRY_MAX, read), 1);

  // Garbage: lines that do not start with a digit are skipped, numbers are cut to their
  // bytes, out-of-range numbers do not overflow.
  root_.Write(VEMO_POWER_SCHED_CONF,
              "[Power On schedule]\nx123\n\n25102110junk\n99999999999999999999\n-5\n"
              "[Power Off schedule]\n");
  ASSERT_EQ(VEMOAutoPowerConfGet(VEMO_POWER_ON, VEMO_POWER_ENTRY_MAX, read), 2);
  EXPECT_EQ(read[0].hour, 7);
  EXPECT_EQ(read[0].minute, 30);
  EXPECT_EQ(VEMOAutoPowerConfGet(VEMO_POWER_OFF, VEMO_POWER_ENTRY_MAX, read), 0);

  // A long line is one line: a '[' or a digit deep inside it ends no section and makes
  // no entry.
  root_.Write(VEMO_POWER_SCHED_CONF, "[Power On schedule]\n#" + std::string(1022, 'x') +
                                         "[Power Off schedule]\nx" + std::string(1022, ' ') +
                                         "25102110\n2234117\n");
  ASSERT_EQ(VEMOAutoPowerConfGet(VEMO_POWER_ON, VEMO_POWER_ENTRY_MAX, read), 1);
  EXPECT_EQ(read[0].hour, 23);
  EXPECT_EQ(VEMOAutoPowerConfGet(VEMO_POWER_OFF, VEMO_POWER_ENTRY_MAX, read), -1);

  // More than 100 entries: only the first 100 are read.
  std::string many = "[Power On schedule]\n";
  for (int i = 0; i < 150; ++i) {
    many += "25102110\n";
  }
  root_.Write(VEMO_POWER_SCHED_CONF, many + "[Power Off schedule]\n");
  EXPECT_EQ(VEMOAutoPowerConfGet(VEMO_POWER_ON, VEMO_POWER_ENTRY_MAX, read), 100);
  EXPECT_EQ(VEMOAutoPowerConfGet(VEMO_POWER_ON, 3, read), 3);

  // A schedule file that is a directory.
  std::remove(root_.Host(VEMO_POWER_SCHED_CONF).c_str());
  root_.MakeDir(VEMO_POWER_SCHED_CONF);
  EXPECT_EQ(VEMOAutoPowerConfGet(VEMO_POWER_ON, VEMO_POWER_ENTRY_MAX, read), -1);
  EXPECT_EQ(VEMOAutoPowerOnSet(), -1);
}

// A schedule file or an interface count that is a link to an absolute path is read from
// that path beneath the root, never from the host's.
TEST_F(PowerTest, LinksToAbsolutePathsAreReadBeneathTheRoot) {
  root_.Write("/etc/power/sched.conf", "[Power On schedule]\n25102110\n[Power Off schedule]\n");
  std::filesystem::create_symlink("/etc/power/sched.conf", root_.Host(VEMO_POWER_SCHED_CONF));
  root_.Write("/etc/power/netif_num", "3\n");
  root_.MakeDir("/proc/sys/kernel");
  std::filesystem::create_symlink("/etc/power/netif_num",
                                  root_.Host("/proc/sys/kernel/vemo_internal_netif_num"));
  VEMOPowerEntry read[VEMO_POWER_ENTRY_MAX];
  ASSERT_EQ(VEMOAutoPowerConfGet(VEMO_POWER_ON, VEMO_POWER_ENTRY_MAX, read), 1);
  EXPECT_EQ(read[0].hour, 7);
  EXPECT_EQ(VEMONetIfNumGet(), 3);
}

TEST_F(PowerTest, ADriverThatCannotBeOpenedFailsTheProgramming) {
  std::remove(root_.Host("/dev/vemobios").c_str());
  VEMOPowerOnSchedule record = {};
  EXPECT_EQ(VEMOAutoPowerOnHWSet(&record), -1);
  EXPECT_EQ(VEMOAutoPowerOnHWSet(nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(VEMOAutoPowerOnSet(), -1);
  EXPECT_EQ(VEMOSuperIOEuPControl(1), -1);
  EXPECT_EQ(VEMOEuPStatusModify(), -1);
  EXPECT_NE(root_.Syslog().find("set auto poweron fail"), std::string::npos);
}

}  // namespace
