/*
 * Returns the first node of a firewall service list whose name matches szName exactly, else null.
 */
#include <cstring>

#include "service/firewall.h"

VEMO_FIREWALL_SERVICE* VEMOFirewallServiceFind(VEMO_FIREWALL_SERVICE* pList, const char* szName) {
  if (szName == nullptr) {
    return nullptr;
  }
  for (; pList != nullptr; pList = pList->next) {
    if (std::strcmp(pList->name, szName) == 0) {
      return pList;
    }
  }
  return nullptr;
}
