/*
 * Reports whether any firewall profile has a rule naming a system service: 1 when one is found, 0
 * when none is, -1 on error. It lists the firewall directory, reads each profile's rule service
 * fields with ReadRuleServices, and matches only fields that start with "SYS:".
 */
#include <string>
#include <string_view>
#include <vector>

#include "core/container_handle.h"
#include "core/file_dir.h"
#include "core/log.h"
#include "firewall_rules.h"
#include "owned_lists.h"
#include "port_text.h"
#include "service/firewall.h"

namespace {

constexpr char kSource[] = "firewall_serv_check_exist";
constexpr std::string_view kSuffix = ".conf";
constexpr std::string_view kSystemMark = "SYS:";

// Whether a rule's service field ("SYS:ssh,ftp") names the service.
bool NamesService(std::string_view field, std::string_view service) {
  // A field without the mark never matches, so "ssh" alone does not name ssh, but "SYS:ftp,ssh"
  // does.
  if (field.substr(0, kSystemMark.size()) != kSystemMark) {
    return false;
  }
  for (const std::string& name : vemo::service::SplitWords(field.substr(kSystemMark.size()), ",")) {
    if (name == service) {
      return true;
    }
  }
  return false;
}

}  // namespace

int VEMOFirewallServCheckExist(const char* szService) {
  if (szService == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::core::SzList profiles(VLIBCSzListAlloc(1024));
  const int count =
      profiles ? VLIBCFileEnumDir(vemo::service::kFirewallDir, profiles.ref(), nullptr, 0) : -1;
  // An empty directory counts as an error with no such file, not as a result of 0.
  if (count <= 0) {
    if (count == 0) {
      VLIBCErrorSet(VLIBC_ERR_NO_SUCH_FILE, kSource, __LINE__);
    }
    return -1;
  }
  for (int i = 0; i < profiles.get()->nItem; ++i) {
    const std::string_view file = VLIBCSzListGet(profiles.get(), i);
    // One file without the ".conf" suffix, or named only ".conf", stops the whole check with -1
    // instead of being skipped.
    if (file.size() <= kSuffix.size() || file.substr(file.size() - kSuffix.size()) != kSuffix) {
      VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
      vemo::Log(LOG_ERR, "%s:%d Configure file should has suffix \".conf\"" VEMO_ERROR_FORMAT,
                kSource, __LINE__, VEMO_ERROR_ARGS);
      return -1;
    }
    std::vector<std::string> services;
    if (!vemo::service::ReadRuleServices(std::string(file.substr(0, file.size() - kSuffix.size())),
                                         &services)) {
      vemo::Log(LOG_ERR, "%s:%d Failed to get rule from adaptor" VEMO_ERROR_FORMAT, kSource,
                __LINE__, VEMO_ERROR_ARGS);
      return -1;
    }
    for (const std::string& field : services) {
      if (NamesService(field, szService)) {
        // Returns at the first match, so later profiles are not read.
        return 1;
      }
    }
  }
  return 0;
}
