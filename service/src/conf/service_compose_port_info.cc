/*
 * Validates one port entry and pushes a heap copy of it onto the front of a list, so callers that
 * want text order must reverse the list afterwards.
 */
#include <cstdlib>

#include "core/log.h"
#include "service/service_conf.h"

namespace {

constexpr char kSource[] = "service_compose_port_info";

bool IsPort(int port) {
  return port >= 0 && port <= 65535;
}

}  // namespace

int VEMOServiceComposePortInfo(const VEMO_SERVICE_CONF_PORT* pPort,
                               VEMO_SERVICE_CONF_PORT** ppList) {
  // Ports outside 0..65535 are refused too: a file holding one could not be read back.
  if (pPort == nullptr || ppList == nullptr || pPort->direction < 0 || pPort->direction > 1 ||
      pPort->isRange < 0 || pPort->isRange > 1 ||
      !(pPort->protocol & (VEMO_PROTO_TCP | VEMO_PROTO_UDP)) || !IsPort(pPort->port) ||
      (pPort->isRange && (!IsPort(pPort->endPort) || pPort->endPort < pPort->port))) {
    // On refusal *ppList is untouched. A range such as 5010 to 5000 is refused here, so its ends
    // must be swapped before composing.
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    vemo::Log(LOG_ERR, "%s:%d Bad Parameters!" VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  auto* copy = static_cast<VEMO_SERVICE_CONF_PORT*>(std::malloc(sizeof(VEMO_SERVICE_CONF_PORT)));
  if (copy == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
    vemo::Log(LOG_ERR, "%s:%d Failed to allocate VEMO_SERVICE_CONF_PORT! " VEMO_ERROR_FORMAT,
              kSource, __LINE__, VEMO_ERROR_ARGS);
    return -1;
  }
  *copy = *pPort;
  copy->next = *ppList;
  *ppList = copy;
  return 0;
}
