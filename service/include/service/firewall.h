// The firewall service registry: the services the firewall lets the administrator allow
// or deny. A fixed table of the system's own 25 services (some with ports from the
// settings file "/etc/vemoinfo.conf", support from "/etc.defaults/vemoinfo.conf"),
// followed by every service of the definition files (service/service_conf.h). Also:
// whether a rule of a firewall profile ("/etc/firewall/NAME.conf") names a service, and
// the reload of the firewall rules.
#ifndef VEMO_SERVICE_FIREWALL_H_
#define VEMO_SERVICE_FIREWALL_H_

#include "core/sz_list.h"

// The ports of a registry entry: a protocol mask and one string per port ("69") or
// range ("55900-55910").
struct VEMO_FIREWALL_PORTS {
  int protocol;          // VEMO_PROTO_TCP, VEMO_PROTO_UDP or both; 0 when there are none
  VEMO_SZ_LIST* pPorts;  // never NULL in an entry of the registry
};

struct VEMO_FIREWALL_SERVICE {
  char name[64];
  int supported;    // 1 when the model supports the service
  int portForward;  // 1 when the service may be port-forwarded
  char titleKeySection[64];
  char titleKey[128];
  char title[128];  // definition-file services only
  char descKeySection[64];
  char descKey[128];
  char desc[128];  // definition-file services only
  VEMO_FIREWALL_PORTS dstPorts;
  VEMO_FIREWALL_PORTS srcPorts;  // empty when the service has none
  VEMO_FIREWALL_SERVICE* next;
};

// Builds the registry in *ppList: the definition-file services (the last read first),
// then the built-in services in reverse table order. An entry that cannot be built is
// logged and left out. Returns the number of entries, or -1 (0x0D00) for a NULL
// argument. Free the list with VEMOFirewallServiceFree.
int VEMOFirewallServiceEnum(VEMO_FIREWALL_SERVICE** ppList);

// The first entry of `pList` named exactly `szName`, or NULL.
VEMO_FIREWALL_SERVICE* VEMOFirewallServiceFind(VEMO_FIREWALL_SERVICE* pList, const char* szName);

// Frees a registry list with its port lists (NULL allowed); 0.
int VEMOFirewallServiceFree(VEMO_FIREWALL_SERVICE* pList);

// 1 when a rule of some profile in "/etc/firewall" names `szService` in its "SYS:" list
// (the value of its key "service", e.g. "SYS:ssh,ftp"), 0 when none does, -1 when the
// directory holds no profile or cannot be read, a file is not "NAME.conf", or a profile
// cannot be read.
int VEMOFirewallServCheckExist(const char* szService);

// Reloads the firewall: runs "/usr/vemo/etc/rc.d/S01iptables.sh force-reload FLAG DIR"
// with FLAG "1" or "0" and the rule directory `szDir`. Returns 0 when the script ends
// with status 0, else -1.
int VEMOFirewallRulesReload(const char* szDir, int flag);

#endif  // VEMO_SERVICE_FIREWALL_H_
