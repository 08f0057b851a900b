/*
 * Frees every entry of a port list, reading next before each node is freed.
 */
#include <cstdlib>

#include "service/service_conf.h"

void VEMOServiceConfPortFree(VEMO_SERVICE_CONF_PORT* pList) {
  while (pList != nullptr) {
    VEMO_SERVICE_CONF_PORT* next = pList->next;
    std::free(pList);
    pList = next;
  }
}
