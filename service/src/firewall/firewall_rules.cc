/*
 * Collects the service field of each rule section in one firewall profile, reading the file
 * kFirewallDir/profile.conf.
 */
#include "firewall_rules.h"

#include "core/container_handle.h"
#include "core/error.h"
#include "core/section.h"
#include "owned_lists.h"

namespace vemo::service {

bool ReadRuleServices(const std::string& profile, std::vector<std::string>* services) {
  const std::string path = std::string(kFirewallDir) + "/" + profile + ".conf";
  vemo::core::SzList rules(VLIBCSzListAlloc(1024));
  if (!rules || VLIBCFileEnumSection(path.c_str(), rules.ref()) < 0) {
    return false;
  }
  // A section without a readable "service" key is skipped and does not fail the read. For example,
  // profile "default" reads /etc/firewall/default.conf.
  for (int i = 0; i < rules.get()->nItem; ++i) {
    char service[1024];
    if (VLIBCFileGetSectionValue(path.c_str(), VLIBCSzListGet(rules.get(), i), "service", service,
                                 sizeof service) == 0) {
      services->emplace_back(service);
    }
  }
  return true;
}

}  // namespace vemo::service
