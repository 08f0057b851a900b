/*
 * Deep-copies a section record onto the head of a list. The text fields are cut to size by
 * CopyField, and each port list is rebuilt entry by entry through VEMOServiceComposePortInfo, so
 * every entry is checked again. The OwnedSections handle frees a partial copy when any step fails.
 */
#include <cstdlib>

#include "core/log.h"
#include "owned_lists.h"
#include "service/service_conf.h"
#include "text_field.h"

namespace {

constexpr char kSource[] = "service_compose_section_info";

// A copy of `list` in the same order, or false (the error state set) when memory runs
// out.
bool CopyPorts(const VEMO_SERVICE_CONF_PORT* list, VEMO_SERVICE_CONF_PORT** copy) {
  // On failure the handle frees the entries copied so far. Example: 69, 137, 138 compose as 138,
  // 137, 69, and Reversed restores the order.
  vemo::service::OwnedPorts reversed;
  for (; list != nullptr; list = list->next) {
    if (VEMOServiceComposePortInfo(list, reversed.ref()) != 0) {
      return false;
    }
  }
  // Composing puts each entry at the head: turn the reversed copy around.
  *copy = vemo::service::Reversed(reversed.release());
  return true;
}

}  // namespace

int VEMOServiceComposeSectionInfo(const VEMO_SERVICE_CONF_SECTION* pSection,
                                  VEMO_SERVICE_CONF_SECTION** ppList) {
  if (pSection == nullptr || ppList == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::service::OwnedSections copy(
      static_cast<VEMO_SERVICE_CONF_SECTION*>(std::calloc(1, sizeof(VEMO_SERVICE_CONF_SECTION))));
  if (!copy) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
    vemo::Log(LOG_ERR, "%s:%d Failed to allocate VEMO_SERVICE_CONF_SECTION! " VEMO_ERROR_FORMAT,
              kSource, __LINE__, VEMO_ERROR_ARGS);
    return -1;
  }
  VEMO_SERVICE_CONF_SECTION* section = copy.get();
  using vemo::service::CopyField;
  CopyField(section->name, pSection->name);
  CopyField(section->titleKeySection, pSection->titleKeySection);
  CopyField(section->titleKey, pSection->titleKey);
  CopyField(section->title, pSection->title);
  CopyField(section->descKeySection, pSection->descKeySection);
  CopyField(section->descKey, pSection->descKey);
  CopyField(section->desc, pSection->desc);
  section->portForward = pSection->portForward;
  // The record was zeroed by calloc, so if the destination copy fails, freeing the handle also
  // releases the source list already attached.
  if (!CopyPorts(pSection->srcPorts, &section->srcPorts) ||
      !CopyPorts(pSection->dstPorts, &section->dstPorts)) {
    return -1;
  }
  // The record is linked in only after every copy succeeded, so on failure *ppList is unchanged.
  section->next = *ppList;
  *ppList = copy.release();
  return 0;
}
