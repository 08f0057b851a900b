// The firewall's rule reader: the profiles "/etc/firewall/NAME.conf", sectioned files
// with one section per rule whose key "service" is the rule's service field.
#ifndef VEMO_SERVICE_FIREWALL_RULES_H_
#define VEMO_SERVICE_FIREWALL_RULES_H_

#include <string>
#include <vector>

namespace vemo::service {

// The directory of the profiles.
constexpr char kFirewallDir[] = "/etc/firewall";

// Appends the service field of every rule of the profile `profile` that has one, in
// file order. False (the error state set) when the profile cannot be read.
bool ReadRuleServices(const std::string& profile, std::vector<std::string>* services);

}  // namespace vemo::service

#endif  // VEMO_SERVICE_FIREWALL_RULES_H_
