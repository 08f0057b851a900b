#include <strings.h>

#include <string_view>

#include "core/container_handle.h"
#include "core/log.h"
#include "core/section.h"
#include "owned_lists.h"
#include "service/service_conf.h"
#include "service_name.h"
#include "text_field.h"

namespace {

constexpr char kSource[] = "service_conf_section_get";

// Splits a key "section:key" at its first colon into the two fields, both trimmed; a
// value without a colon leaves both empty.
template <size_t N, size_t M>
void SplitKey(const char* value, char (&section)[N], char (&key)[M]) {
  if (value == nullptr) {
    return;
  }
  const std::string_view text = value;
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    return;
  }
  vemo::service::CopyField(section, vemo::service::TrimBlanks(text.substr(0, colon)));
  vemo::service::CopyField(key, vemo::service::TrimBlanks(text.substr(colon + 1)));
}

}  // namespace

int VEMOServiceConfSectionGet(const char* szFile, const char* szSection,
                              VEMO_SERVICE_CONF_SECTION** ppList) {
  if (szFile == nullptr || szSection == nullptr || ppList == nullptr ||
      !vemo::service::IsServiceName(szSection)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::core::SzHash hash(VLIBCSzHashAlloc(1024));
  if (!hash) {
    return -1;
  }
  const int count = VLIBCFileGetSection(szFile, szSection, hash.ref());
  if (count < 0) {
    vemo::Log(LOG_ERR, "%s:%d failed to get section(%s) from %s" VEMO_ERROR_FORMAT, kSource,
              __LINE__, szSection, szFile, VEMO_ERROR_ARGS);
    return -1;
  }
  if (count == 0) {
    VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
    return 0;
  }
  VEMO_SERVICE_CONF_SECTION section = {};
  vemo::service::CopyField(section.name, szSection);
  const char* port_forward = VLIBCSzHashGetValue(hash.get(), "port_forward");
  section.portForward = port_forward != nullptr && strcasecmp(port_forward, "yes") == 0;
  for (const char* key : {"desc", "title", "dst.ports"}) {
    if (VLIBCSzHashGetValue(hash.get(), key) == nullptr) {
      VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
      vemo::Log(LOG_ERR, "%s:%d Section [%s] of %s has no %s" VEMO_ERROR_FORMAT, kSource, __LINE__,
                szSection, szFile, key, VEMO_ERROR_ARGS);
      return -1;
    }
  }
  vemo::service::CopyField(section.desc, VLIBCSzHashGetValue(hash.get(), "desc"));
  vemo::service::CopyField(section.title, VLIBCSzHashGetValue(hash.get(), "title"));
  SplitKey(VLIBCSzHashGetValue(hash.get(), "desc_key"), section.descKeySection, section.descKey);
  SplitKey(VLIBCSzHashGetValue(hash.get(), "title_key"), section.titleKeySection, section.titleKey);
  // The section owns its port lists from here; composing copies them into the list.
  vemo::service::OwnedPorts dst;
  vemo::service::OwnedPorts src;
  if (VEMOServiceConfPortsGet(VLIBCSzHashGetValue(hash.get(), "dst.ports"), 1, dst.ref()) < 0) {
    return -1;
  }
  const char* src_text = VLIBCSzHashGetValue(hash.get(), "src.ports");
  if (src_text != nullptr && VEMOServiceConfPortsGet(src_text, 0, src.ref()) < 0) {
    return -1;
  }
  section.dstPorts = dst.get();
  section.srcPorts = src.get();
  return VEMOServiceComposeSectionInfo(&section, ppList) == 0 ? 1 : -1;
}
