/*
 * Reloads the service configuration parts chosen by mask bits: bit 0 reloads the firewall rules,
 * bit 1 hangs up the router tool, and either bit then reloads the relay service.
 */
#include "core/log.h"
#include "core/proc.h"
#include "service/firewall.h"
#include "service/net_service.h"

namespace {

constexpr char kSource[] = "service_conf_serv_restart";
constexpr char kRouterTool[] = "/usr/vemo/sbin/vemoroutertool";

}  // namespace

int VEMOServiceConfServRestart(int mask) {
  if (mask < 1 || mask > 31) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  if ((mask & 0x1) && VEMOFirewallRulesReload("/etc/firewall", 0) != 0) {
    return -1;
  }
  if ((mask & 0x2) && VLIBCExec(kRouterTool, "--hup", nullptr, nullptr, nullptr) != 0) {
    VLIBCErrorSet(VLIBC_ERR_CHILD, kSource, __LINE__);
    vemo::Log(LOG_ERR, "%s:%d %s failed!" VEMO_ERROR_FORMAT, kSource, __LINE__,
              "/usr/vemo/sbin/vemoroutertool --hup", VEMO_ERROR_ARGS);
    return -1;
  }
  // This is reached only when the earlier steps succeeded, so mask 1 or mask 2 both reload the
  // relay.
  if (mask & 0x3) {
    VLIBNetService(VEMO_NET_SERVICE_RELAY, VEMO_NET_SERVICE_RELOAD, nullptr);
  }
  return 0;
}
