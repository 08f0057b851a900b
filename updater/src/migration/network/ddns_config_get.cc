/*
 * Reads a provider's dynamic DNS record into a VEMO_DDNS_CONFIG. The provider's section is loaded
 * into a hash from its file, which is the temporary file for "Temp.Provider", and empty values
 * count as absent. Absent optional values get defaults: the service comes from the update
 * selection in the settings file, the provider from the argument, the heartbeat switch is "no" and
 * the net is "LAN". The address comes from the current-address file for LAN and PPPOE and from the
 * record for every other net. Status and last update come from the status files, with "-" when
 * they are absent.
 */
#include <cstdio>
#include <cstring>

#include "core/container_handle.h"
#include "core/key_value.h"
#include "core/log.h"
#include "core/section.h"
#include "migration/network/ddns.h"
#include "migration/network/ddns_files.h"
#include "platform/path.h"

namespace {

constexpr char kSource[] = "ddns_config_get";
constexpr char kFunction[] = "VEMODDNSConfigGet";

template <size_t N>
void Copy(char (&field)[N], const char* text) {
  // snprintf cuts the text to fit the field and always terminates it.
  std::snprintf(field, N, "%s", text);
}

// Whether the settings file selects the provider for updates: "ddns_update" is exactly
// "yes" and "ddns_select" names the provider exactly.
bool SelectedInSettings(const char* provider) {
  char update[8] = {};
  char select[64] = {};
  return VLIBCFileGetKeyValue(VEMO_INFO_FILE, "ddns_update", update, sizeof update, 0) > 0 &&
         std::strcmp(update, "yes") == 0 &&
         VLIBCFileGetKeyValue(VEMO_INFO_FILE, "ddns_select", select, sizeof select, 0) > 0 &&
         std::strcmp(select, provider) == 0;
}

// The provider's value in a key-value status file, "-" when it has none.
template <size_t N>
void CopyStatus(char (&field)[N], const char* file, const char* provider) {
  // A read error is handled like a missing key and gives "-".
  if (VLIBCFileGetKeyValue(file, provider, field, static_cast<int>(N), 0) <= 0) {
    Copy(field, "-");
  }
}

}  // namespace

int VEMODDNSConfigGet(const char* szProvider, VEMO_DDNS_CONFIG* pConfig) {
  VEMO_REQUIRE(szProvider != nullptr, "((void *)0) != szProvider", -1);
  VEMO_REQUIRE(pConfig != nullptr, "((void *)0) != pConfig", -1);
  using namespace vemo::updater;
  const char* file = DdnsFileOf(szProvider);
  vemo::core::SzHash section(VLIBCSzHashAlloc(1024));
  if (!section) {
    return -1;
  }
  const int entries = VLIBCFileGetSection(file, szProvider, section.ref());
  if (entries < 0) {
    vemo::Log(LOG_ERR, "%s(%s:%d): Failed to get section %s from %s\n", kFunction, kSource,
              __LINE__, szProvider, vemo::platform::Path::Appliance(file).c_str());
    return -1;
  }
  // A provider without a section returns here, before any field of pConfig is written.
  if (entries == 0) {
    return 0;
  }
  // A present, non-empty value of the section, else NULL.
  const auto value = [&](const char* key) -> const char* {
    const char* text = VLIBCSzHashGetValue(section.get(), key);
    // An empty value such as "hostname=" is handled as missing, so a required key with an empty
    // value fails the read.
    return text != nullptr && text[0] != '\0' ? text : nullptr;
  };
  if (const char* service = value("service")) {
    Copy(pConfig->szService, service);
  } else {
    // For example, "ddns_update=yes" together with "ddns_select" naming this provider gives
    // "true", and anything else gives "false".
    Copy(pConfig->szService, SelectedInSettings(szProvider) ? "true" : "false");
  }
  const char* provider = value("provider");
  Copy(pConfig->szProvider, provider != nullptr ? provider : szProvider);

  // The account. A record without it is reported and stays as the user left it: a read
  // never removes a record.
  const struct {
    const char* key;
    char* field;
    size_t size;
  } required[] = {
      {"hostname", pConfig->szHostname, sizeof pConfig->szHostname},
      {"username", pConfig->szUsername, sizeof pConfig->szUsername},
      {"passwd", pConfig->szPasswd, sizeof pConfig->szPasswd},
  };
  for (const auto& entry : required) {
    const char* text = value(entry.key);
    if (text == nullptr) {
      vemo::Log(LOG_ERR, "%s(%s:%d): Get %s[%s] = NULL\n", kFunction, kSource, __LINE__, szProvider,
                entry.key);
      // pConfig is left partly filled: the service, the provider and any earlier account fields
      // are already written.
      return -1;
    }
    std::snprintf(entry.field, entry.size, "%s", text);
  }
  // Records written before the heartbeat switch existed have it off.
  const char* heartbeat = value("enable_heartbeat");
  Copy(pConfig->szEnableHeartbeat, heartbeat != nullptr ? heartbeat : "no");

  const char* net = value("net");
  Copy(pConfig->szNet, net != nullptr ? net : "LAN");
  if (std::strcmp(pConfig->szNet, "LAN") == 0) {
    VEMODDNSIpGet("IP_LAN", pConfig->szIp, sizeof pConfig->szIp);
  } else if (std::strcmp(pConfig->szNet, "PPPOE") == 0) {
    VEMODDNSIpGet("IP_PPPOE", pConfig->szIp, sizeof pConfig->szIp);
  } else if (const char* ip = value("ip")) {
    Copy(pConfig->szIp, ip);
  } else {
    vemo::Log(LOG_ERR, "%s(%s:%d): Get %s[%s] = NULL\n", kFunction, kSource, __LINE__, szProvider,
              "ip");
    return -1;
  }
  CopyStatus(pConfig->szLastUpdated, kDdnsLastUpdated, szProvider);
  CopyStatus(pConfig->szStatus, kDdnsStatus, szProvider);
  return 1;
}
