// The packed number of a power schedule entry as it stands on a line of the power
// schedule file, and the section names of the two kinds.
#ifndef VEMO_SCHEDULE_POWER_POWER_ENTRY_TEXT_H_
#define VEMO_SCHEDULE_POWER_POWER_ENTRY_TEXT_H_

#include <cstdint>

#include "schedule/power.h"

namespace vemo::schedule {

// "Power On schedule" for VEMO_POWER_ON, "Power Off schedule" for any other kind.
const char* PowerSectionName(int kind);

// enabled (1 bit) at bit 24, mask (7 bits) at 16, hour (5 bits) at 8, minute (6 bits) at 0.
uint32_t PackPowerEntry(const VEMOPowerEntry& entry);

// The bytes of a packed number: enabled from bit 24 up, mask, hour and minute one byte
// each.
VEMOPowerEntry UnpackPowerEntry(uint32_t value);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_POWER_POWER_ENTRY_TEXT_H_
