
/*
 * Writes a provider's dynamic DNS record. The net and address are resolved first. All nine keys
 * then go into a hash, which replaces the provider's section, or is added as a new section when
 * the file or that section is missing. The last-update value is never written to the record. For
 * the temporary provider, the temporary file is deleted first, so its section is always added
 * fresh.
 */
#include <cstring>

#include "core/container_handle.h"
#include "core/file_status.h"
#include "core/log.h"
#include "core/section.h"
#include "migration/network/ddns.h"
#include "migration/network/ddns_files.h"
#include "platform/files.h"
#include "platform/path.h"

namespace {
constexpr char kSource[] = "ddns_config_set";
constexpr char kFunction[] = "VEMODDNSConfigSet";
}  // namespace

int VEMODDNSConfigSet(const char* szProvider, const VEMO_DDNS_CONFIG* pConfig) {
  VEMO_REQUIRE(szProvider != nullptr, "((void *)0) != szProvider", -1);
  VEMO_REQUIRE(pConfig != nullptr, "((void *)0) != pConfig", -1);
  using namespace vemo::updater;
  if (pConfig->szService[0] == '\0') {
    // The removal's result is ignored, so this returns 0 whether or not a section was removed.
    VLIBCFileRemoveSection(kDdnsConf, szProvider);
    return 0;
  }
  // A net text other than the three names is the address itself: a record with a
  // manual address keeps it.
  const char* net = pConfig->szNet;
  char ip[sizeof pConfig->szIp] = {};
  if (std::strcmp(net, "LAN") == 0) {
    VEMODDNSIpGet("IP_LAN", ip, sizeof ip);
  } else if (std::strcmp(net, "PPPOE") == 0) {
    VEMODDNSIpGet("IP_PPPOE", ip, sizeof ip);
  } else if (std::strcmp(net, "MANUAL") == 0) {
    // All bytes of the field are copied, including its terminator.
    std::memcpy(ip, pConfig->szIp, sizeof ip);
  } else {
    std::snprintf(ip, sizeof ip, "%s", net);
    net = "MANUAL";
  }
  const struct {
    const char* key;
    const char* value;
  } entries[] = {
      {"service", pConfig->szService},
      {"provider", pConfig->szProvider},
      {"hostname", pConfig->szHostname},
      {"username", pConfig->szUsername},
      {"passwd", pConfig->szPasswd},
      {"net", net},
      {"ip", ip},
      {"enable_heartbeat", pConfig->szEnableHeartbeat},
      {"status", pConfig->szStatus},
  };
  vemo::core::SzHash section(VLIBCSzHashAlloc(1024));
  if (!section) {
    return -1;
  }
  for (const auto& entry : entries) {
    if (VLIBCSzHashSetValue(section.ref(), entry.key, entry.value) < 0) {
      vemo::Log(LOG_ERR, "[%s (%s:%d)] Failed to set hash for name %s\n", kFunction, kSource,
                __LINE__, entry.key);
      return -1;
    }
  }
  const char* file = DdnsFileOf(szProvider);
  if (std::strcmp(szProvider, kDdnsTempProvider) == 0) {
    vemo::platform::RemoveFile(vemo::platform::Path::Appliance(kDdnsTemp));
  } else if (VLIBCFileExist(file)) {
    const int replaced =
        VLIBCFileSetSection(file, szProvider, nullptr, section.get(), kDdnsSectionFormat);
    if (replaced < 0) {
      vemo::Log(LOG_ERR, "[%s (%s:%d)] Failed to set section for name %s\n", kFunction, kSource,
                __LINE__, szProvider);
      return -1;
    }
    // A result of 0 means the file has no section for this provider, so the code falls through to
    // add one.
    if (replaced > 0) {
      return 0;
    }
  }
  if (VLIBCFileAddSection(file, szProvider, section.get(), kDdnsSectionFormat) < 0) {
    vemo::Log(LOG_ERR, "[%s (%s:%d)] Failed to add section for name %s\n", kFunction, kSource,
              __LINE__, szProvider);
    return -1;
  }
  return 0;
}
