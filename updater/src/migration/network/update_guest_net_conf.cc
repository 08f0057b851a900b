/*
 * Creates the guest bridge "gbr" in the subnet after the one of the wireless bridge lbr0, using
 * lbr0's IPADDR and NETMASK. It writes the guest DHCP files, then either updates an existing
 * ifcfg-gbr or creates one through VEMONetSetBridgeConfig. The step stops early on models without
 * PCI wireless, or when both ifcfg-gbr and the guest DHCP conf already exist.
 */
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "core/file_status.h"
#include "core/key_value.h"
#include "core/log.h"
#include "migration/network/net.h"
#include "migration/network/network_steps.h"
#include "platform/path.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kWirelessIfcfg[] = "/etc/sysconfig/network-scripts/ifcfg-lbr0";
constexpr char kGuestIfcfg[] = "/etc/sysconfig/network-scripts/ifcfg-gbr";
constexpr char kGuestDhcpInfo[] = "/etc/dhcpd/dhcpd-gbr-gbr.info";
constexpr char kGuestDhcpConf[] = "/etc/dhcpd/dhcpd-gbr-gbr.conf";
constexpr int kLeaseSeconds = 86400;

// Packs the four parts with the most significant first; for example, {255,255,255,0} becomes
// 0xFFFFFF00.
uint32_t Number(const int parts[4]) {
  return static_cast<uint32_t>(parts[0]) << 24 | static_cast<uint32_t>(parts[1]) << 16 |
         static_cast<uint32_t>(parts[2]) << 8 | static_cast<uint32_t>(parts[3]);
}

template <size_t N>
void Print(char (&text)[N], uint32_t address) {
  std::snprintf(text, N, "%d.%d.%d.%d", static_cast<int>(address >> 24),
                static_cast<int>(address >> 16 & 0xFF), static_cast<int>(address >> 8 & 0xFF),
                static_cast<int>(address & 0xFF));
}

// Reads a key of the wireless bridge's interface file; a failure leaves it empty.
template <size_t N>
void ReadWirelessKey(const char* key, char (&value)[N]) {
  if (VLIBCFileGetKeyValue(kWirelessIfcfg, key, value, static_cast<int>(N), 0) <= 0) {
    // An empty value then fails the address checks in UpdateGuestNetConf, which ends the step.
    value[0] = '\0';
    vemo::Log(LOG_ERR, "%s:%d Failed to get key %s from file %s.", kSource, __LINE__, key,
              vemo::platform::Path::Appliance(kWirelessIfcfg).c_str());
  }
}

}  // namespace

int UpdateGuestNetConf(void) {
  if (VLIBCFileCheckKeyValue(VEMO_INFO_DEFAULTS_FILE, "support_pci_wifi", "yes", 0) != 1 ||
      (VLIBCFileExist(kGuestDhcpConf) && VLIBCFileExist(kGuestIfcfg))) {
    return 0;
  }
  char szIp[20] = {};
  char szMask[20] = {};
  ReadWirelessKey("IPADDR", szIp);
  ReadWirelessKey("NETMASK", szMask);
  // VEMONetIsIpMask also rewrites szMask in plain dotted-decimal form, so the netmask copied below
  // is already normalised.
  if (!VEMONetIsIpAddr(szIp) || !VEMONetIsIpMask(szMask)) {
    return 0;
  }
  int ip[4];
  int mask[4];
  if (VEMONetSepIp(szIp, ip) != 4 || VEMONetSepIp(szMask, mask) != 4) {
    vemo::Log(LOG_ERR, "%s:%d Failed to get dhcp config value of Guest Net", kSource, __LINE__);
    return 0;
  }
  // The guest network is the subnet after the wireless bridge's.
  const uint32_t m = Number(mask);
  const uint32_t net = (Number(ip) - m) & m;
  VEMO_DHCP_SERVER_CONFIG dhcp = {};
  dhcp.leaseTime = kLeaseSeconds;
  std::snprintf(dhcp.szInterface, sizeof dhcp.szInterface, "%s", "gbr");
  std::snprintf(dhcp.szTag, sizeof dhcp.szTag, "%s", "gbr");
  std::snprintf(dhcp.szNetmask, sizeof dhcp.szNetmask, "%s", szMask);
  Print(dhcp.szRouter, net + 1);
  Print(dhcp.szDns1, net + 1);
  Print(dhcp.szStartIp, net + 2);
  // ~m + net is the subnet's broadcast address; one less is its last host.
  Print(dhcp.szEndIp, ~m + net - 1);
  // A guest DHCP server that was not on stays off; its conf file is written all the same.
  const bool enabled = VLIBCFileCheckKeyValue(kGuestDhcpInfo, "enable", "yes", 0) == 1;
  // The enabling call writes the ".conf". The second call then only sets ".info" back to "no".
  VEMONetSetDhcpServerConfigFiles(&dhcp, 1);
  if (!enabled) {
    VEMONetSetDhcpServerConfigFiles(&dhcp, 0);
  }
  if (VLIBCFileExist(kGuestIfcfg)) {
    // An existing ifcfg-gbr keeps all its other keys. Only its address and mask move to the new
    // subnet.
    for (const auto& [key, value] : {std::pair{"IPADDR", dhcp.szRouter}, {"NETMASK", szMask}}) {
      if (VLIBCFileSetKeyValue(kGuestIfcfg, key, value, VEMO_IFCFG_FORMAT) < 0) {
        vemo::Log(LOG_ERR, "%s:%d Failed to set key[%s] in [%s].", kSource, __LINE__, key,
                  vemo::platform::Path::Appliance(kGuestIfcfg).c_str());
      }
    }
    return 0;
  }
  VEMO_IF_ADDR_CONFIG addr = {};
  addr.szStatic[0] = '1';
  addr.onBoot = 0;
  std::snprintf(addr.szIp, sizeof addr.szIp, "%s", dhcp.szRouter);
  std::snprintf(addr.szMask, sizeof addr.szMask, "%s", szMask);
  // Type 3 writes TYPE=bridge, PRIMARY and LOCAL_LAN=yes. The set szStatic gives static
  // addressing, and onBoot 0 writes ONBOOT=no.
  VEMO_BRIDGE_CONFIG bridge = {3, "gbr", "gwlan"};
  if (VEMONetSetBridgeConfig(&addr, &bridge) < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to set ifcfg-gbr", kSource, __LINE__);
  }
  return 0;
}
