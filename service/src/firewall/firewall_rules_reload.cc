/*
 * Asks the iptables start script to force-reload firewall rules from a directory, passing the flag
 * as "1" or "0" and the directory mapped through Path::Appliance.
 */
#include <string>

#include "core/log.h"
#include "core/proc.h"
#include "platform/path.h"
#include "service/firewall.h"

namespace {

constexpr char kSource[] = "firewall_rules_reload";
constexpr char kScript[] = "/usr/vemo/etc/rc.d/S01iptables.sh";

}  // namespace

int VEMOFirewallRulesReload(const char* szDir, int flag) {
  if (szDir == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const char* flag_text = flag ? "1" : "0";
  const std::string dir = vemo::platform::Path::Appliance(szDir).str();
  const int result = VLIBCExec(kScript, "force-reload", flag_text, dir.c_str(), nullptr);
  // A script that cannot run or reports a failure has not reloaded the rules.
  if (result != 0) {
    // Only a positive result, the script's own failure, sets VLIBC_ERR_CHILD. A negative result is
    // logged and returned without setting an error here.
    if (result > 0) {
      VLIBCErrorSet(VLIBC_ERR_CHILD, kSource, __LINE__);
    }
    vemo::Log(LOG_ERR, "%s:%d Failed to do command '%s force-reload %s'. ret=%d", kSource, __LINE__,
              kScript, (std::string(flag_text) + " " + dir).c_str(), result);
    return -1;
  }
  return 0;
}
