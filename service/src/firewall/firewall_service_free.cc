/*
 * Frees each node of a firewall service list with its two port lists, and always returns 0.
 */
#include <cstdlib>

#include "service/firewall.h"

int VEMOFirewallServiceFree(VEMO_FIREWALL_SERVICE* pList) {
  while (pList != nullptr) {
    VEMO_FIREWALL_SERVICE* next = pList->next;
    VLIBCSzListFree(pList->dstPorts.pPorts);
    VLIBCSzListFree(pList->srcPorts.pPorts);
    std::free(pList);
    pList = next;
  }
  return 0;
}
