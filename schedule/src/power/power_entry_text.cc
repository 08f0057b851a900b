/*
 * Converts a power entry to and from the single number stored on a schedule file line, and gives
 * the section header name of each kind.
 */
#include "power/power_entry_text.h"

namespace vemo::schedule {

const char* PowerSectionName(int kind) {
  return kind == VEMO_POWER_ON ? "Power On schedule" : "Power Off schedule";
}

// Each field is masked to its width before shifting, so an hour of 35 (0x23 & 0x1F) is stored as
// 3.
uint32_t PackPowerEntry(const VEMOPowerEntry& entry) {
  return (static_cast<uint32_t>(entry.enabled & 0x1) << 24) |
         (static_cast<uint32_t>(entry.wdayMask & 0x7F) << 16) |
         (static_cast<uint32_t>(entry.hour & 0x1F) << 8) | (entry.minute & 0x3FU);
}

// Unpacking takes whole bytes without masks, so enabled gets everything from bit 24 up.
VEMOPowerEntry UnpackPowerEntry(uint32_t value) {
  VEMOPowerEntry entry;
  entry.enabled = static_cast<uint8_t>(value >> 24);
  entry.wdayMask = static_cast<uint8_t>(value >> 16);
  entry.hour = static_cast<uint8_t>(value >> 8);
  entry.minute = static_cast<uint8_t>(value);
  return entry;
}

}  // namespace vemo::schedule
