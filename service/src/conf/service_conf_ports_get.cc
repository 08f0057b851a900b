/*
 * Parses a port text such as "137,138:139/tcp" into a new port list. It splits at the first slash,
 * parses the ports before it and the protocols after it, and composes one entry per span.
 */
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "owned_lists.h"
#include "port_text.h"
#include "service/service_conf.h"

namespace {
constexpr char kSource[] = "service_conf_ports_get";
}  // namespace

int VEMOServiceConfPortsGet(const char* szText, int direction, VEMO_SERVICE_CONF_PORT** ppList) {
  // Requiring *ppList to be NULL keeps the result from being mixed into an existing list.
  if (szText == nullptr || ppList == nullptr || *ppList != nullptr || direction < 0 ||
      direction > 1) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const std::string_view text = szText;
  const size_t slash = text.find('/');
  std::vector<vemo::service::PortSpan> spans;
  // A text without a slash, such as "80", is refused before its protocols are read.
  if (slash == std::string_view::npos ||
      !vemo::service::ParsePortList(text.substr(0, slash), ':', false, &spans)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    vemo::Log(LOG_ERR,
              "%s:%d port format error (%s)! It should be ports joined by \",\", a range "
              "joined by \":\", then \"/\" and the protocols, vemoerr=" VEMO_ERROR_FORMAT,
              kSource, __LINE__, szText, VEMO_ERROR_ARGS);
    return -1;
  }
  const int protocol = vemo::service::ParseProtocols(text.substr(slash + 1));
  if (protocol == 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    vemo::Log(LOG_ERR,
              "%s:%d protocol format error (%s)! It should be \"tcp\" or \"udp\" or \"tcp,udp\", "
              "vemoerr=" VEMO_ERROR_FORMAT,
              kSource, __LINE__, std::string(text.substr(slash + 1)).c_str(), VEMO_ERROR_ARGS);
    return -1;
  }
  // If composing fails, the handle frees the entries already made, so *ppList stays NULL.
  vemo::service::OwnedPorts list;
  for (const vemo::service::PortSpan& span : spans) {
    const VEMO_SERVICE_CONF_PORT entry = {
        direction, span.first != span.last ? 1 : 0, protocol, span.first, span.last, nullptr};
    if (VEMOServiceComposePortInfo(&entry, list.ref()) != 0) {
      return -1;
    }
  }
  *ppList = list.release();
  return static_cast<int>(spans.size());
}
