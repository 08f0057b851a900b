/*
 * Parses a comma list of ports and ':' ranges and adds each span to the set. Adding merges spans
 * that overlap or touch. Returns the set's range count, or -1 on bad input or a failed add, with
 * earlier adds kept.
 */
#include <vector>

#include "core/error.h"
#include "port_text.h"
#include "service/port_range.h"

namespace {
constexpr char kSource[] = "vlib_port_range_import";
}  // namespace

int VLIBPortRangeImport(VLIBPortRange* pSet, const char* szText) {
  std::vector<vemo::service::PortSpan> spans;
  // The text is parsed in full before anything is added, so a malformed part leaves the set
  // unchanged.
  if (pSet == nullptr || szText == nullptr ||
      !vemo::service::ParsePortList(szText, ':', true, &spans)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  for (const vemo::service::PortSpan& span : spans) {
    const VEMO_SERVICE_CONF_PORT entry = {0, 1, 3, span.first, span.last, nullptr};
    if (VLIBPortRangeAdd(pSet, &entry) < 0) {
      return -1;
    }
  }
  return pSet->count;
}
