/*
 * Builds one service section record from a section's key/value hash. It checks the required keys
 * "desc", "title" and "dst.ports", copies the texts, and splits the "section:key" title and
 * description keys. It then parses both port texts into owned lists and hands the assembled stack
 * record to VEMOServiceComposeSectionInfo, which deep-copies it onto the caller's list.
 */
#include "section_from_entries.h"

#include <strings.h>

#include <string_view>

#include "core/error.h"
#include "core/log.h"
#include "owned_lists.h"
#include "text_field.h"

namespace vemo::service {
namespace {

constexpr char kSource[] = "service_conf_section_get";

// Splits a key "section:key" at its first colon into the two fields, both trimmed; a
// value without a colon leaves both empty.
template <size_t N, size_t M>
void SplitKey(const char* value, char (&section)[N], char (&key)[M]) {
  if (value == nullptr) {
    return;
  }
  // Example: " strings : svc_desc " gives section "strings" and key "svc_desc", both trimmed.
  const std::string_view text = value;
  const size_t colon = text.find(':');
  // The fields are left as they were, which for the zeroed record is empty.
  if (colon == std::string_view::npos) {
    return;
  }
  CopyField(section, TrimBlanks(text.substr(0, colon)));
  CopyField(key, TrimBlanks(text.substr(colon + 1)));
}

}  // namespace

int SectionFromEntries(const char* file, const char* name, const VEMO_SZ_HASH* entries,
                       VEMO_SERVICE_CONF_SECTION** list) {
  // An empty hash stands for a missing section, reported with 0 rather than -1.
  if (entries->nEntry == 0) {
    VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
    return 0;
  }
  VEMO_SERVICE_CONF_SECTION section = {};
  CopyField(section.name, name);
  const char* port_forward = VLIBCSzHashGetValue(entries, "port_forward");
  // A missing key or any value but "yes" (in any case) leaves portForward 0.
  section.portForward = port_forward != nullptr && strcasecmp(port_forward, "yes") == 0;
  // All required keys are checked before any port text is parsed, and the message names the first
  // one missing.
  for (const char* key : {"desc", "title", "dst.ports"}) {
    if (VLIBCSzHashGetValue(entries, key) == nullptr) {
      VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
      Log(LOG_ERR, "%s:%d Section [%s] of %s has no %s" VEMO_ERROR_FORMAT, kSource, __LINE__, name,
          file, key, VEMO_ERROR_ARGS);
      return -1;
    }
  }
  CopyField(section.desc, VLIBCSzHashGetValue(entries, "desc"));
  CopyField(section.title, VLIBCSzHashGetValue(entries, "title"));
  SplitKey(VLIBCSzHashGetValue(entries, "desc_key"), section.descKeySection, section.descKey);
  SplitKey(VLIBCSzHashGetValue(entries, "title_key"), section.titleKeySection, section.titleKey);
  // The section owns its port lists from here; composing copies them into the list.
  OwnedPorts dst;
  OwnedPorts src;
  if (VEMOServiceConfPortsGet(VLIBCSzHashGetValue(entries, "dst.ports"), 1, dst.ref()) < 0) {
    return -1;
  }
  const char* src_text = VLIBCSzHashGetValue(entries, "src.ports");
  // "src.ports" is optional; without it srcPorts stays NULL.
  if (src_text != nullptr && VEMOServiceConfPortsGet(src_text, 0, src.ref()) < 0) {
    return -1;
  }
  // The record only borrows these lists; the handles still free them on return, after composing
  // has copied them.
  section.dstPorts = dst.get();
  section.srcPorts = src.get();
  // Composing's 0 becomes 1, the found-section result.
  return VEMOServiceComposeSectionInfo(&section, list) == 0 ? 1 : -1;
}

}  // namespace vemo::service
