/*
 * Frees each file record and, through VEMOServiceConfSectionFree, all of its sections, following
 * next until NULL.
 */
#include <cstdlib>

#include "service/service_conf.h"

void VEMOServiceConfFileFree(VEMO_SERVICE_CONF_FILE* pList) {
  while (pList != nullptr) {
    VEMO_SERVICE_CONF_FILE* next = pList->next;
    VEMOServiceConfSectionFree(pList->pSections);
    std::free(pList);
    pList = next;
  }
}
