// The board's BIOS driver "/dev/vemobios", opened read-write through the platform layer.
#ifndef VEMO_SCHEDULE_POWER_BIOS_DEVICE_H_
#define VEMO_SCHEDULE_POWER_BIOS_DEVICE_H_

#include "platform/device.h"

namespace vemo::schedule {

constexpr char kBiosDevice[] = "/dev/vemobios";

// The driver's descriptor; check ok().
platform::UniqueDevice OpenBios();

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_POWER_BIOS_DEVICE_H_
