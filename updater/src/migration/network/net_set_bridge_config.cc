/*
 * Writes a bridge's interface file in two steps. It first collects the keys to set and the keys to
 * remove in two hashes, chosen by the bridge type and, when given, by the address settings. It
 * then applies both hashes in one VLIBCFileSetKeys call. An existing file is first copied beside
 * itself as ".saved"; a failed copy is only logged and does not stop the write.
 */
#include <string>

#include "core/container_handle.h"
#include "core/file_replace.h"
#include "core/file_status.h"
#include "core/key_value.h"
#include "core/log.h"
#include "migration/network/net.h"
#include "platform/path.h"

namespace {
constexpr char kSource[] = "net_set_bridge_config";
}  // namespace

int VEMONetSetBridgeConfig(const VEMO_IF_ADDR_CONFIG* pAddr, const VEMO_BRIDGE_CONFIG* pBridge) {
  VEMO_REQUIRE(pBridge != nullptr, "((void *)0) != pBridge", -1);
  vemo::core::SzHash set(VLIBCSzHashAlloc(512));
  vemo::core::SzHash remove(VLIBCSzHashAlloc(512));
  if (!set || !remove) {
    return -1;
  }
  // After the first failed insert, `stored` stays false and short-circuiting skips every later
  // insert. The caller sees only the single -1 returned below.
  bool stored = VLIBCSzHashSetValue(set.ref(), "DEVICE", pBridge->szDevice) >= 0;
  const auto to_set = [&](const char* key, const char* value) {
    stored = stored && VLIBCSzHashSetValue(set.ref(), key, value) >= 0;
  };
  const auto to_remove = [&](const char* key) {
    stored = stored && VLIBCSzHashSetValue(remove.ref(), key, "") >= 0;
  };
  // Type 1 clears all bridge keys. Types 2 and 3 make the device a bridge with szPrimary as
  // PRIMARY. Type 4 instead names szPrimary as the device's BRIDGE. Each case removes the keys the
  // others set, so switching types leaves no stale key.
  switch (pBridge->type) {
    case 1:
      to_remove("TYPE");
      to_remove("PRIMARY");
      to_remove("BRIDGE");
      break;
    case 2:
    case 3:
      to_set("TYPE", "bridge");
      to_set("PRIMARY", pBridge->szPrimary);
      to_remove("BRIDGE");
      break;
    case 4:
      to_set("BRIDGE", pBridge->szPrimary);
      to_remove("TYPE");
      to_remove("PRIMARY");
      break;
    default:
      vemo::Log(LOG_ERR, "%s:%d Failed to set bridge config with wrong type.", kSource, __LINE__);
      return -1;
  }
  if (pBridge->type == 3) {
    to_set("LOCAL_LAN", "yes");
  } else {
    to_remove("LOCAL_LAN");
  }
  if (pAddr != nullptr) {
    to_set("ONBOOT", pAddr->onBoot ? "yes" : "no");
    // A nonempty szStatic selects static addressing. Otherwise BOOTPROTO becomes dhcp and any old
    // IPADDR and NETMASK are removed from the file.
    if (pAddr->szStatic[0] != '\0') {
      to_set("IPADDR", pAddr->szIp);
      to_set("NETMASK", pAddr->szMask);
      to_set("BOOTPROTO", "static");
    } else {
      to_set("BOOTPROTO", "dhcp");
      to_remove("IPADDR");
      to_remove("NETMASK");
    }
  }
  if (!stored) {
    return -1;
  }
  char szPath[54] = {};
  std::snprintf(szPath, sizeof szPath, VEMO_IFCFG_PATH_FORMAT, pBridge->szDevice);
  // The former settings stay beside the file, as "/bin/cp -f" leaves them.
  if (VLIBCFileExist(szPath) &&
      vemo::core::FileCopyWithMode(szPath, (std::string(szPath) + ".saved").c_str()) < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to save %s" VEMO_ERROR_FORMAT, kSource, __LINE__,
              vemo::platform::Path::Appliance(szPath).c_str(), VEMO_ERROR_ARGS);
  }
  return VLIBCFileSetKeys(szPath, set.get(), remove.get(), VEMO_IFCFG_FORMAT) < 0 ? -1 : 0;
}
