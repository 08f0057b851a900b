// The flash and BIOS driver requests must have the appliance's values when built for
// its 32-bit PowerPC: re-encode the host's values with the PowerPC ioctl layout and
// compare.
#include "platform/bios.h"
#include "platform/mtd.h"

#include <gtest/gtest.h>

namespace {

// The PowerPC layout: number bits 0-7, type 8-15, size 16-28, direction 29-31 with
// none = 1, read = 2, write = 4.
unsigned long PowerPcEncoding(unsigned long host) {
  unsigned long direction = 0;
  if (_IOC_DIR(host) == _IOC_NONE) {
    direction = 1;
  }
  if (_IOC_DIR(host) & _IOC_READ) {
    direction |= 2;
  }
  if (_IOC_DIR(host) & _IOC_WRITE) {
    direction |= 4;
  }
  return (direction << 29) | (static_cast<unsigned long>(_IOC_SIZE(host)) << 16) |
         (static_cast<unsigned long>(_IOC_TYPE(host)) << 8) | _IOC_NR(host);
}

TEST(DeviceRequestsTest, MatchTheApplianceValuesOnPowerPc) {
  const struct {
    const char* name;
    unsigned long host;
    unsigned long appliance;
  } kRequests[] = {
      {"MEMGETINFO", MEMGETINFO, 0x40204d01},
      {"MEMERASE", MEMERASE, 0x80084d02},
      {"MEMUNLOCK", MEMUNLOCK, 0x80084d06},
      {"modify partition", VEMO_MTD_MODIFY_PARTITION, 0x80084d16},
      {"modify directory entry", VEMO_MTD_MODIFY_FIS_ENTRY, 0x801c4d17},
      {"set power-on schedule", VEMO_BIOS_SET_POWER_ON_SCHEDULE, 0xc1344b13},
      {"standby query", VEMO_BIOS_GET_STANDBY, 0xc0044bda},
      {"read Super I/O register", VEMO_BIOS_READ_SUPERIO, 0xc0034bd8},
      {"write Super I/O register", VEMO_BIOS_WRITE_SUPERIO, 0xc0034bd9},
      {"set hardware status", VEMO_BIOS_SET_HW_STATUS, 0xc0884b01},
  };
  for (const auto& request : kRequests) {
    EXPECT_EQ(PowerPcEncoding(request.host), request.appliance) << request.name;
    if (_IOC_DIR(request.host) == (_IOC_READ | _IOC_WRITE)) {
      // Read-and-write requests are encoded alike: the simulation logs the appliance's.
      EXPECT_EQ(request.host, request.appliance) << request.name;
    }
  }
}

}  // namespace
