// The simulated BIOS driver: its request log, the standby query and the Super I/O
// registers.
#include <fcntl.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/bios.h"
#include "platform/device.h"
#include "test_root.h"

namespace {

using vemo::platform::Path;
using vemo::platform::UniqueDevice;
using vemo::testing::MemoryHex32;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

// Gives two '0' characters per byte, since the log writes each argument byte as two hex digits;
// Zeros(297) stands for 297 zero bytes.
std::string Zeros(size_t bytes) {
  return std::string(2 * bytes, '0');
}

class SimulatedBiosTest : public ::testing::Test {
 protected:
  // A BIOS driver whose log already holds `log`, with the settings `settings`.
  void Start(const std::string& log = "", const std::string& settings = "") {
    // The old device is closed and the old simulation ended before the files are rewritten and a
    // new simulation made, so Start can run more than once in a test, as the standby cases do.
    bios_ = UniqueDevice();
    sim_.reset();
    root_.Write("/dev/vemobios", log);
    root_.Write("/.sim.conf", settings);
    sim_ = std::make_unique<ScopedSimulation>(root_);
    bios_ = UniqueDevice(Path::Host(root_.Host("/dev/vemobios")), O_RDWR);
    ASSERT_TRUE(bios_.ok());
  }

  // Reads a Super I/O register; -1 when the request fails.
  int ReadRegister(uint8_t device, uint8_t reg) {
    // The value starts at 0x99, so the log shows a read as it was asked (04fa99); a successful
    // read overwrites it with the answer.
    VEMO_BIOS_SUPERIO_REGISTER request{device, reg, 0x99};
    return bios_.Ioctl(VEMO_BIOS_READ_SUPERIO, &request) == 0 ? request.value : -1;
  }

  int WriteRegister(uint8_t device, uint8_t reg, uint8_t value) {
    VEMO_BIOS_SUPERIO_REGISTER request{device, reg, value};
    return bios_.Ioctl(VEMO_BIOS_WRITE_SUPERIO, &request);
  }

  TempRoot root_;
  // Declared before bios_, so on destruction the device is closed first and then the simulation
  // ends.
  std::unique_ptr<ScopedSimulation> sim_;
  UniqueDevice bios_;  // closed before its simulation ends
};

TEST_F(SimulatedBiosTest, EveryRequestAppendsItsCodeAndArgumentBytes) {
  Start("earlier line\n");
  VEMO_BIOS_POWER_ON_SCHEDULE schedule{};
  schedule.count = 1;
  schedule.enabled = 1;
  schedule.entries[0][0] = 30;    // minute
  schedule.entries[0][1] = 6;     // hour
  schedule.entries[0][2] = 0x02;  // Monday
  ASSERT_EQ(bios_.Ioctl(VEMO_BIOS_SET_POWER_ON_SCHEDULE, &schedule), 0);
  // With no settings, the standby query answers 1 and logs its code with no argument bytes.
  EXPECT_EQ(bios_.Ioctl(VEMO_BIOS_GET_STANDBY, nullptr), 1);
  ASSERT_EQ(WriteRegister(4, 0xfa, 0x12), 0);
  EXPECT_EQ(ReadRegister(4, 0xfa), 0x12);
  VEMO_BIOS_HW_STATUS status{0x5700, 2, "on"};
  ASSERT_EQ(bios_.Ioctl(VEMO_BIOS_SET_HW_STATUS, &status), 0);

  // Each request appends one line: its code, a space, then its argument bytes in hex. The
  // schedule's first entry shows as 1e0602 (30, 6, 0x02), and "on" shows as 6f6e.
  EXPECT_EQ(root_.Read("/dev/vemobios"),
            "earlier line\n"
            "0xc1344b13 " +
                MemoryHex32(1) + MemoryHex32(1) + "1e0602" + Zeros(297) +
                "\n"
                "0xc0044bda \n"
                "0xc0034bd9 04fa12\n"
                "0xc0034bd8 04fa99\n"  // the read as it was asked
                "0xc0884b01 " +
                MemoryHex32(0x5700) + MemoryHex32(2) + "6f6e" + Zeros(126) + "\n");
}

TEST_F(SimulatedBiosTest, StandbyQueryAnswersTheSetting) {
  const struct {
    const char* settings;
    int answer;
  } cases[] = {{"", 1}, {"standby=0\n", 0}, {"standby=2\n", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    Start("", c.settings);
    EXPECT_EQ(bios_.Ioctl(VEMO_BIOS_GET_STANDBY, nullptr), c.answer);
  }
}

TEST_F(SimulatedBiosTest, RegisterReadAnswersTheLastWriteToThatRegisterInTheLog) {
  // Lines of an earlier process count; reads and other registers do not.
  Start(
      "0xc0034bd9 04fa13\n"
      "0xc0034bd9 05fa44\n"
      "0xc0034bd9 04fb55\n"
      "0xc0034bd8 04fa77\n"
      "0xc1344b13 04fa66\n");
  // The last write line for device 4, register 0xfa gives 0x13. The later 04fa77 is a read line
  // and 04fa66 carries another code, so neither counts.
  EXPECT_EQ(ReadRegister(4, 0xfa), 0x13);
  EXPECT_EQ(ReadRegister(5, 0xfa), 0x44);
  ASSERT_EQ(WriteRegister(4, 0xfa, 0x01), 0);
  EXPECT_EQ(ReadRegister(4, 0xfa), 0x01);
  EXPECT_EQ(ReadRegister(4, 0xfb), 0x55);
  EXPECT_EQ(ReadRegister(4, 0xfc), 0) << "never written";
  EXPECT_EQ(ReadRegister(6, 0xfa), 0) << "never written";
}

TEST_F(SimulatedBiosTest, BadRequestsFailAndLogNothing) {
  Start();
  for (unsigned long request : {VEMO_BIOS_SET_POWER_ON_SCHEDULE, VEMO_BIOS_READ_SUPERIO,
                                VEMO_BIOS_WRITE_SUPERIO, VEMO_BIOS_SET_HW_STATUS}) {
    // A null argument fails each of these with EFAULT. The standby query, which succeeds with
    // nullptr, is left out.
    EXPECT_EQ(bios_.Ioctl(request, nullptr), -1);
    EXPECT_EQ(errno, EFAULT);
  }
  VEMO_BIOS_SUPERIO_REGISTER reg{4, 0xfa, 0};
  // A request code the driver does not answer fails with ENOTTY, even with a valid argument.
  EXPECT_EQ(bios_.Ioctl(_IOWR('K', 0xd7, VEMO_BIOS_SUPERIO_REGISTER), &reg), -1);
  EXPECT_EQ(errno, ENOTTY);
  EXPECT_EQ(root_.Read("/dev/vemobios"), "");
}

TEST_F(SimulatedBiosTest, OpenFault) {
  // Under this setting, Start's own open succeeds and the second open of the device fails with
  // EIO.
  Start("", "fault.open.vemobios=2\n");
  UniqueDevice second(Path::Host(root_.Host("/dev/vemobios")), O_RDWR);
  EXPECT_FALSE(second.ok());
  EXPECT_EQ(errno, EIO);
}

}  // namespace
