/*
 * Frees a chain of service sections, releasing each section's source and destination port lists
 * before the section itself.
 */
#include <cstdlib>

#include "service/service_conf.h"

void VEMOServiceConfSectionFree(VEMO_SERVICE_CONF_SECTION* pList) {
  while (pList != nullptr) {
    VEMO_SERVICE_CONF_SECTION* next = pList->next;
    VEMOServiceConfPortFree(pList->srcPorts);
    VEMOServiceConfPortFree(pList->dstPorts);
    std::free(pList);
    pList = next;
  }
}
