/*
 * Runs on appliances whose defaults file does not declare PCI Wi-Fi support, and removes the
 * wireless configuration left behind. This covers the interface files of wlan0, lbr0 and br0, the
 * BRIDGE key of eth0, the PCI wireless info file, the lbr0 DHCP server files and the wlan0 hostapd
 * files. No removal is checked, and the step always returns 0.
 */
#include <initializer_list>

#include <cstdio>

#include "core/key_value.h"
#include "migration/network/net.h"
#include "migration/network/network_steps.h"
#include "platform/files.h"
#include "platform/path.h"

int MigrateCheckWirelessConf(void) {
  // Only an exact "yes" keeps the wireless files.
  if (VLIBCFileCheckKeyValue(VEMO_INFO_DEFAULTS_FILE, "support_pci_wifi", "yes", 0) == 1) {
    return 0;
  }
  char szPath[1024] = {};
  for (const char* device : {"wlan0", "lbr0", "br0"}) {
    std::snprintf(szPath, sizeof szPath, VEMO_IFCFG_PATH_FORMAT, device);
    vemo::platform::RemoveFile(vemo::platform::Path::Appliance(szPath));
  }
  std::snprintf(szPath, sizeof szPath, VEMO_IFCFG_PATH_FORMAT, "eth0");
  VLIBCFileRemoveKey(szPath, "BRIDGE");
  for (const char* path : {"/usr/vemo/etc/pci-wireless.info", "/etc/dhcpd/dhcpd-lbr0-lbr0.info",
                           "/etc/dhcpd/dhcpd-lbr0-lbr0.conf"}) {
    vemo::platform::RemoveFile(vemo::platform::Path::Appliance(path));
  }
  for (const char* format : {"/etc/hostapd/hostapd-%s.info", "/etc/hostapd/hostapd-%s.conf"}) {
    std::snprintf(szPath, sizeof szPath, format, "wlan0");
    vemo::platform::RemoveFile(vemo::platform::Path::Appliance(szPath));
  }
  return 0;
}
