// The flash requests must have the appliance's values when built for its 32-bit
// PowerPC: re-encode the host's values with the PowerPC ioctl layout and compare.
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

TEST(MtdRequestsTest, MatchTheApplianceValuesOnPowerPc) {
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
  };
  for (const auto& request : kRequests) {
    EXPECT_EQ(PowerPcEncoding(request.host), request.appliance) << request.name;
  }
}

}  // namespace
