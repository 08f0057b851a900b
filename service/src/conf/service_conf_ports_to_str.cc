/*
 * Turns a linked list of ports that share one protocol into two C strings: a comma-joined port
 * text such as "137:139,445" and the protocol's name. The port text is built in a std::string and
 * copied out only after every entry has passed the protocol check, so a list with mixed protocols
 * writes nothing to either buffer.
 */
#include <algorithm>
#include <string>

#include "core/log.h"
#include "port_text.h"
#include "service/service_conf.h"

namespace {

constexpr char kSource[] = "service_conf_ports_to_str";

// Copies `text` into `buffer` of `size` bytes; false when it does not fit.
bool Store(const std::string& text, char* buffer, int size) {
  // The text needs room for its terminator. A 5-character text fits only when size is 6 or more,
  // and a size of 0 or less never fits.
  if (size <= 0 || text.size() >= static_cast<size_t>(size)) {
    return false;
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
  return true;
}

}  // namespace

int VEMOServiceConfPortsToStr(const VEMO_SERVICE_CONF_PORT* pList, char* szPorts, int cbPorts,
                              char* szProtocols, int cbProtocols) {
  if (pList == nullptr || szPorts == nullptr || szProtocols == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  std::string ports;
  for (const VEMO_SERVICE_CONF_PORT* entry = pList; entry != nullptr; entry = entry->next) {
    // Every entry is compared with the head's protocol, so the head alone decides which protocol
    // name is written.
    if (entry->protocol != pList->protocol) {
      VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
      vemo::Log(LOG_ERR, "%s:%d Different protocol in port linked list" VEMO_ERROR_FORMAT, kSource,
                __LINE__, VEMO_ERROR_ARGS);
      return -1;
    }
    if (!ports.empty()) {
      ports += ',';
    }
    if (entry->isRange) {
      // The range ends are ordered here, so an entry with port 139 and endPort 137 still gives
      // "137:139".
      ports += std::to_string(std::min(entry->port, entry->endPort)) + ':' +
               std::to_string(std::max(entry->port, entry->endPort));
    } else {
      ports += std::to_string(entry->port);
    }
  }
  // When the port text fits but the protocol name does not, szPorts has already been filled before
  // -1 is returned.
  if (!Store(ports, szPorts, cbPorts) ||
      !Store(vemo::service::ProtocolNames(pList->protocol), szProtocols, cbProtocols)) {
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    vemo::Log(LOG_ERR, "%s:%d input array too small" VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  return 0;
}
