#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/key_value.h"
#include "core/log.h"
#include "owned_lists.h"
#include "port_text.h"
#include "service/firewall.h"
#include "service/service_conf.h"
#include "text_field.h"

namespace {

constexpr char kSource[] = "firewall_service_enum";
constexpr int kTcp = VEMO_PROTO_TCP;
constexpr int kUdp = VEMO_PROTO_UDP;

// What a port provider found.
enum class Provided { kPorts, kNone, kFailed };

// A setting of "/etc/vemoinfo.conf" read into a 16-byte buffer: kPorts with the value,
// kNone when the key is missing or empty, kFailed (logged with `what`) on a read error.
Provided Setting(const char* key, const char* what, std::string* value) {
  char buffer[16];
  const int got = VLIBCFileGetKeyValue(VEMO_INFO_FILE, key, buffer, sizeof buffer, 0);
  if (got < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to get val of '%s', errno=0x%X", kSource, __LINE__, what,
              VLIBCErrorCode());
    return Provided::kFailed;
  }
  if (got == 0) {
    return Provided::kNone;
  }
  *value = buffer;
  return Provided::kPorts;
}

// A provider that gives the value of `key` as the one port.
template <const char* Key>
Provided KeyPort(std::vector<std::string>* ports) {
  std::string value;
  const Provided provided = Setting(Key, Key, &value);
  if (provided == Provided::kPorts) {
    ports->push_back(value);
  }
  return provided;
}

// A provider that gives the value of `key` when the switch `run_key` is "yes" or
// missing.
template <const char* RunKey, const char* Key>
Provided SwitchedPort(std::vector<std::string>* ports) {
  if (!VLIBCFileCheckKeyValue(VEMO_INFO_FILE, RunKey, "yes", 1)) {
    return Provided::kNone;
  }
  return KeyPort<Key>(ports);
}

// The default passive range of the FTP server: 55536 to 55535 + 2 * (maxservices / 32),
// "maxservices" of the factory settings (128 when missing or not above 0).
std::string DefaultPassiveRange() {
  char value[16];
  int max_services = 0;
  if (VLIBCFileGetKeyValue(VEMO_INFO_DEFAULTS_FILE, "maxservices", value, sizeof value, 0) > 0) {
    max_services = std::atoi(value);
  }
  if (max_services <= 0) {
    max_services = 128;
  }
  return "55536-" + std::to_string(55535 + 2 * (max_services / 32));
}

// Whether a registry port string is a port or two ports joined by a hyphen.
bool IsPortString(const std::string& text) {
  std::vector<vemo::service::PortSpan> spans;
  return text.find(',') == std::string::npos &&
         vemo::service::ParsePortList(text, '-', false, &spans);
}

// The FTP server's control port ("21" when missing or empty, as the settings writer
// leaves it) and its passive range, when both ends are set.
Provided FtpPorts(std::vector<std::string>* ports) {
  std::string port;
  const Provided control = Setting("ftpport", "ftpport", &port);
  if (control == Provided::kFailed) {
    return control;
  }
  ports->push_back(port.empty() ? "21" : port);
  std::string low;
  std::string high;
  const Provided has_low = Setting("ftplowport", "ftp low/high port", &low);
  const Provided has_high = Setting("ftphighport", "ftp low/high port", &high);
  if (has_low == Provided::kFailed || has_high == Provided::kFailed) {
    return Provided::kFailed;
  }
  if (low.empty() || high.empty()) {
    return Provided::kPorts;
  }
  const std::string range = low != "0" && high != "0" ? low + "-" + high : DefaultPassiveRange();
  // A range that is not one is left out alone: the control port stays open.
  if (IsPortString(range)) {
    ports->push_back(range);
  } else {
    vemo::Log(LOG_ERR, "%s:%d illegal ports number, port=%s", kSource, __LINE__, range.c_str());
  }
  return Provided::kPorts;
}

template <const char* Range>
Provided FixedRange(std::vector<std::string>* ports) {
  ports->push_back(Range);
  return Provided::kPorts;
}

constexpr char kAdminPort[] = "admin_port";
constexpr char kSecureAdminPort[] = "secure_admin_port";
constexpr char kAddPort[] = "addport";
constexpr char kHttpPort[] = "httpport";
constexpr char kRunWebDav[] = "runWebDav";
constexpr char kWebDavPort[] = "WebDavPort";
constexpr char kRunWebDavHttps[] = "runWebDavHTTPS";
constexpr char kSecureWebDavPort[] = "secure_WebDavPort";
constexpr char kUpnpRange[] = "55900-55910";
constexpr char kMfpRange[] = "3240-3259";

using Provider = Provided (*)(std::vector<std::string>*);

struct BuiltinService {
  const char* name;
  const char* support_key;  // of the factory settings; NULL: always supported
  int port_forward;
  const char* desc_section;
  const char* desc_key;
  const char* title_section;
  const char* title_key;
  int protocol;
  const char* ports;  // destination port text, or NULL for a provider
  Provider provider;  // destination ports from the settings
  int src_protocol;   // source ports, when the service has any
  const char* src_ports;
};

const BuiltinService kBuiltins[] = {
    {"telnet", nullptr, 1, "firewall", "firewall_service_desc_telnet", "firewall",
     "firewall_service_opt_telnet", kTcp, "23", nullptr, 0, nullptr},
    {"ssh", nullptr, 1, "firewall", "firewall_service_desc_ssh", "firewall",
     "firewall_service_opt_ssh", kTcp, "22", nullptr, 0, nullptr},
    {"wmx", nullptr, 1, "firewall", "firewall_service_desc_qvx_http", "firewall",
     "firewall_service_opt_qvx_http", kTcp, nullptr, KeyPort<kAdminPort>, 0, nullptr},
    {"wmx_https", nullptr, 1, "firewall", "firewall_service_desc_qvx_https", "firewall",
     "firewall_service_opt_qvx_https", kTcp, nullptr, KeyPort<kSecureAdminPort>, 0, nullptr},
    {"mysql", "supportmysql", 0, "firewall", "firewall_service_desc_mysql", "firewall",
     "firewall_service_opt_mysql", kTcp, "3306", nullptr, 0, nullptr},
    {"netbkp", "netbkp", 1, "firewall", "firewall_service_desc_netbkp", "firewall",
     "firewall_service_opt_netbkp", kTcp, "873", nullptr, 0, nullptr},
    {"ups_server", "supportups", 0, "firewall", "firewall_service_desc_ups", "tree", "leaf_ups",
     kTcp, "3493", nullptr, 0, nullptr},
    {"findhostd", nullptr, 0, "firewall", "firewall_service_desc_findhostd", "firewall",
     "firewall_service_opt_findhostd", kUdp, "1234,9997,9998,9999", nullptr, 0, nullptr},
    {"http", nullptr, 1, "firewall", "firewall_service_desc_http", "firewall",
     "firewall_service_opt_http", kTcp, "80", nullptr, 0, nullptr},
    {"https", nullptr, 1, "firewall", "firewall_service_desc_http", "firewall",
     "firewall_service_opt_https", kTcp, "443", nullptr, 0, nullptr},
    {"http_extra", nullptr, 1, "firewall", "firewall_service_desc_http", "firewall",
     "firewall_service_opt_http_extra", kTcp, nullptr, SwitchedPort<kAddPort, kHttpPort>, 0,
     nullptr},
    {"webdav_http", nullptr, 1, "tree", "leaf_webdav", "tree", "leaf_webdav", kTcp, nullptr,
     SwitchedPort<kRunWebDav, kWebDavPort>, 0, nullptr},
    {"webdavs_https", nullptr, 1, "tree", "leaf_webdav", "firewall", "firewall_service_opt_https",
     kTcp, nullptr, SwitchedPort<kRunWebDavHttps, kSecureWebDavPort>, 0, nullptr},
    {"nfs", "supportNFS", 1, "firewall", "firewall_service_desc_nfs", "tree", "leaf_nfs",
     kTcp | kUdp, "111,2049,892", nullptr, 0, nullptr},
    {"cifs", nullptr, 1, "firewall", "firewall_service_desc_smb", "firewall",
     "firewall_service_opt_smb", kTcp, "137,138,139,445", nullptr, kUdp, "137"},
    {"afp", nullptr, 1, "firewall", "firewall_service_desc_afp", "network", "apple_subject", kTcp,
     "548", nullptr, 0, nullptr},
    {"ftp", nullptr, 1, "firewall", "firewall_service_desc_ftp", "tree", "leaf_ftp", kTcp, nullptr,
     FtpPorts, 0, nullptr},
    {"snmp", nullptr, 0, "firewall", "firewall_service_desc_snmp", "tree", "leaf_snmp", kUdp, "161",
     nullptr, 0, nullptr},
    {"surveillance_ipcam", nullptr, 0, "firewall", "firewall_service_desc_upnp_msearch", "firewall",
     "firewall_service_opt_upnp_msearch", kUdp, nullptr, FixedRange<kUpnpRange>, 0, nullptr},
    {"mfp", "supportMFP", 0, "firewall", "firewall_service_desc_mfp", "firewall",
     "firewall_service_opt_mfp", kTcp, nullptr, FixedRange<kMfpRange>, 0, nullptr},
    {"iscsitrg", "support_iscsi_target", 1, "tree", "leaf_iscsitrg", "tree", "leaf_iscsitrg", kTcp,
     "3260", nullptr, 0, nullptr},
    // The next two hold an "opt" key as description and a "desc" key as title.
    {"bonjour", nullptr, 0, "firewall", "firewall_service_opt_bonjour", "firewall",
     "firewall_service_desc_bonjour", kUdp, "5353", nullptr, 0, nullptr},
    {"vs60", "ss_vs", 0, "firewall", "firewall_service_opt_vs60", "firewall",
     "firewall_service_desc_vs60", kUdp, "19999", nullptr, 0, nullptr},
    {"lpr", nullptr, 0, "firewall", "firewall_service_desc_lpr", "firewall",
     "firewall_service_opt_lpr", kTcp, "515", nullptr, 0, nullptr},
    {"ipp", nullptr, 0, "firewall", "firewall_service_desc_ipp", "firewall",
     "firewall_service_opt_ipp", kTcp, "631", nullptr, 0, nullptr},
};

// 1 unless the factory settings hold `key` with a value other than "yes".
int Supported(const char* key) {
  return key == nullptr || key[0] == '\0' ||
         VLIBCFileCheckKeyValue(VEMO_INFO_DEFAULTS_FILE, key, "yes", 1);
}

// A new empty entry with both port lists, or NULL (logged).
VEMO_FIREWALL_SERVICE* NewEntry() {
  vemo::service::OwnedRegistry entry(
      static_cast<VEMO_FIREWALL_SERVICE*>(std::calloc(1, sizeof(VEMO_FIREWALL_SERVICE))));
  if (!entry) {
    vemo::Log(LOG_ERR, "%s:%d Failed to allocate for service, errno=0x%X", kSource, __LINE__,
              errno);
    return nullptr;
  }
  entry.get()->dstPorts.pPorts = VLIBCSzListAlloc(512);
  entry.get()->srcPorts.pPorts = VLIBCSzListAlloc(512);
  if (entry.get()->dstPorts.pPorts == nullptr || entry.get()->srcPorts.pPorts == nullptr) {
    vemo::Log(LOG_ERR, "%s:%d Failed to allocate for ports number, errno=0x%X", kSource, __LINE__,
              errno);
    return nullptr;
  }
  return entry.release();
}

// Fills `ports` of a built-in entry from a port text or a provider. False when the entry
// must be left out (logged, except for a provider that gives no port).
bool BuiltinPorts(const BuiltinService& row, const char* text, Provider provider, int protocol,
                  const char* direction, VEMO_FIREWALL_PORTS* ports) {
  std::vector<std::string> strings;
  if (text != nullptr) {
    strings = vemo::service::SplitWords(text, ",");
  } else if (provider != nullptr) {
    const Provided provided = provider(&strings);
    if (provided == Provided::kFailed) {
      vemo::Log(LOG_ERR, "%s:%d Failed to enum %s ports in firewall services: %s", kSource,
                __LINE__, direction, row.name);
      return false;
    }
    if (provided == Provided::kNone) {
      return false;
    }
  } else {
    vemo::Log(LOG_ERR, "%s:%d No specified %s ports in firewall services: %s", kSource, __LINE__,
              direction, row.name);
    return false;
  }
  for (const std::string& port : strings) {
    // Fixed texts hold single ports; values from the settings may not be ports at all.
    if (!IsPortString(port) ||
        (text != nullptr && port.find_first_not_of("0123456789") != std::string::npos)) {
      vemo::Log(LOG_ERR, "%s:%d illegal ports number, port=%s", kSource, __LINE__, port.c_str());
      return false;
    }
    if (VLIBCSzListPush(&ports->pPorts, port.c_str()) < 0) {
      vemo::Log(LOG_ERR, "%s:%d Failed to allocate for ports number, errno=0x%X", kSource, __LINE__,
                errno);
      return false;
    }
  }
  ports->protocol = protocol;
  return true;
}

// Adds the built-in services in table order, each at the head of the list.
int AddBuiltins(VEMO_FIREWALL_SERVICE** list) {
  int count = 0;
  for (const BuiltinService& row : kBuiltins) {
    vemo::service::OwnedRegistry entry(NewEntry());
    if (!entry) {
      continue;
    }
    VEMO_FIREWALL_SERVICE* service = entry.get();
    using vemo::service::CopyField;
    CopyField(service->name, row.name);
    CopyField(service->descKeySection, row.desc_section);
    CopyField(service->descKey, row.desc_key);
    CopyField(service->titleKeySection, row.title_section);
    CopyField(service->titleKey, row.title_key);
    service->portForward = row.port_forward;
    service->supported = Supported(row.support_key);
    if (row.src_ports != nullptr &&
        !BuiltinPorts(row, row.src_ports, nullptr, row.src_protocol, "src", &service->srcPorts)) {
      continue;
    }
    if (!BuiltinPorts(row, row.ports, row.provider, row.protocol, "dst", &service->dstPorts)) {
      continue;
    }
    service->next = *list;
    *list = entry.release();
    ++count;
  }
  return count;
}

// The registry's strings of a definition file's port list ("69", "5000-5010").
bool ConvertPorts(const VEMO_SERVICE_CONF_PORT* list, VEMO_FIREWALL_PORTS* ports) {
  for (const VEMO_SERVICE_CONF_PORT* entry = list; entry != nullptr; entry = entry->next) {
    const std::string text =
        entry->isRange ? std::to_string(entry->port) + "-" + std::to_string(entry->endPort)
                       : std::to_string(entry->port);
    if (VLIBCSzListPush(&ports->pPorts, text.c_str()) < 0) {
      return false;
    }
    ports->protocol = entry->protocol;
  }
  return true;
}

// Adds every service of the definition files, each at the head of the list.
int AddDefinitionFiles(VEMO_FIREWALL_SERVICE** list) {
  vemo::service::OwnedFiles files;
  VEMOServiceConfEnum(files.ref(), VEMO_SERVICE_DIR_BIT_SYSTEM | VEMO_SERVICE_DIR_BIT_PACKAGE);
  int count = 0;
  for (const VEMO_SERVICE_CONF_FILE* file = files.get(); file != nullptr; file = file->next) {
    const int supported = Supported(file->supportKey);
    for (const VEMO_SERVICE_CONF_SECTION* section = file->pSections; section != nullptr;
         section = section->next) {
      vemo::service::OwnedRegistry entry(NewEntry());
      if (!entry) {
        continue;
      }
      VEMO_FIREWALL_SERVICE* service = entry.get();
      using vemo::service::CopyField;
      CopyField(service->name, section->name);
      CopyField(service->titleKeySection, section->titleKeySection);
      CopyField(service->titleKey, section->titleKey);
      CopyField(service->title, section->title);
      CopyField(service->descKeySection, section->descKeySection);
      CopyField(service->descKey, section->descKey);
      CopyField(service->desc, section->desc);
      service->portForward = section->portForward;
      service->supported = supported;
      if (!ConvertPorts(section->srcPorts, &service->srcPorts)) {
        vemo::Log(LOG_ERR,
                  "%s:%d Failed to parse section [%s] src ports for firewall services, "
                  "vemoerr=" VEMO_ERROR_FORMAT,
                  kSource, __LINE__, section->name, VEMO_ERROR_ARGS);
        continue;
      }
      if (!ConvertPorts(section->dstPorts, &service->dstPorts)) {
        vemo::Log(LOG_ERR,
                  "%s:%d Failed to parse section [%s] dst ports for firewall services, "
                  "vemoerr=" VEMO_ERROR_FORMAT,
                  kSource, __LINE__, section->name, VEMO_ERROR_ARGS);
        continue;
      }
      service->next = *list;
      *list = entry.release();
      ++count;
    }
  }
  return count;
}

}  // namespace

int VEMOFirewallServiceEnum(VEMO_FIREWALL_SERVICE** ppList) {
  if (ppList == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  int count = AddBuiltins(ppList);
  count += AddDefinitionFiles(ppList);
  return count;
}
