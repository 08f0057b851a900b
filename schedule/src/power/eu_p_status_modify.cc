/*
 * Chooses whether VEMOSuperIOEuPControl sets (1) or clears (0) the EuP standby bits. It first asks
 * the BIOS for the standby state and stops if that state is kStandbyUnchanged. Wake-on-LAN on any
 * interface clears the bits, and a kStandbyAllowed state sets them. Otherwise the bits are cleared
 * when any power-on entry is enabled and set when none is.
 */
#include <cstdio>
#include <vector>

#include "core/error.h"
#include "power/bios_device.h"
#include "schedule/power.h"

namespace {
constexpr char kSource[] = "eu_p_status_modify";
constexpr int kStandbyUnchanged = 2;
constexpr int kStandbyAllowed = 0;

// Checks "eth0" to "eth<n-1>" and stops at the first interface with wake-on-LAN.
bool AnyWakeOnLan(int interfaces) {
  for (int i = 0; i < interfaces; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "eth%d", i);
    if (VEMONetWOLIsEnabled(name) == 1) {
      return true;
    }
  }
  return false;
}
}  // namespace

int VEMOEuPStatusModify(void) {
  int standby = 0;
  {
    // The inner scope closes the driver before VEMOSuperIOEuPControl opens it again.
    vemo::platform::UniqueDevice bios = vemo::schedule::OpenBios();
    if (!bios.ok()) {
      VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
      return -1;
    }
    standby = bios.Ioctl(VEMO_BIOS_GET_STANDBY, nullptr);
  }
  if (standby == kStandbyUnchanged) {
    return 0;
  }
  const int interfaces = VEMONetIfNumGet();
  // A count of zero, for example from a non-numeric "maxlanport", fails here.
  if (interfaces <= 0) {
    VLIBCErrorSet(VLIBC_ERR_CHILD, kSource, __LINE__);
    return -1;
  }
  // Wake-on-LAN is checked before the standby state, so it wins even when standby is allowed.
  if (AnyWakeOnLan(interfaces)) {
    VEMOSuperIOEuPControl(0);
    return 0;
  }
  if (standby == kStandbyAllowed) {
    VEMOSuperIOEuPControl(1);
    return 0;
  }
  std::vector<VEMOPowerEntry> entries(VEMO_POWER_ENTRY_MAX);
  const int count = VEMOAutoPowerConfGet(VEMO_POWER_ON, VEMO_POWER_ENTRY_MAX, entries.data());
  if (count < 0) {
    return -1;
  }
  bool any_enabled = false;
  for (int i = 0; i < count; ++i) {
    any_enabled = any_enabled || entries[i].enabled == 1;
  }
  VEMOSuperIOEuPControl(any_enabled ? 0 : 1);
  return 0;
}
