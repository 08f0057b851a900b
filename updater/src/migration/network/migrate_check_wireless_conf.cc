#include <unistd.h>
#include <initializer_list>

#include <cstdio>

#include "core/key_value.h"
#include "migration/network/net.h"
#include "migration/network/network_steps.h"
#include "platform/env.h"

int MigrateCheckWirelessConf(void) {
  if (VLIBCFileCheckKeyValue(VEMO_INFO_DEFAULTS_FILE, "support_pci_wifi", "yes", 0) == 1) {
    return 0;
  }
  vemo::platform::Env* env = vemo::platform::Env::Current();
  char szPath[1024] = {};
  for (const char* device : {"wlan0", "lbr0", "br0"}) {
    std::snprintf(szPath, sizeof szPath, VEMO_IFCFG_PATH_FORMAT, device);
    unlink(env->Resolve(szPath).c_str());
  }
  std::snprintf(szPath, sizeof szPath, VEMO_IFCFG_PATH_FORMAT, "eth0");
  VLIBCFileRemoveKey(szPath, "BRIDGE");
  for (const char* path : {"/usr/vemo/etc/pci-wireless.info", "/etc/dhcpd/dhcpd-lbr0-lbr0.info",
                           "/etc/dhcpd/dhcpd-lbr0-lbr0.conf"}) {
    unlink(env->Resolve(path).c_str());
  }
  for (const char* format : {"/etc/hostapd/hostapd-%s.info", "/etc/hostapd/hostapd-%s.conf"}) {
    std::snprintf(szPath, sizeof szPath, format, "wlan0");
    unlink(env->Resolve(szPath).c_str());
  }
  return 0;
}
