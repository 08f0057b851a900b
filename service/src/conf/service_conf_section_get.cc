/*
 * Reads one named section of a service definition file into a string hash, then turns its entries
 * into a section list for the caller.
 */
#include "core/container_handle.h"
#include "core/log.h"
#include "core/section.h"
#include "section_from_entries.h"
#include "service/service_conf.h"
#include "service_name.h"

namespace {
constexpr char kSource[] = "service_conf_section_get";
}  // namespace

int VEMOServiceConfSectionGet(const char* szFile, const char* szSection,
                              VEMO_SERVICE_CONF_SECTION** ppList) {
  // The section name must pass IsServiceName, so an empty name or one with spaces, slashes or
  // brackets is rejected before any file is read.
  if (szFile == nullptr || szSection == nullptr || ppList == nullptr ||
      !vemo::service::IsServiceName(szSection)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::core::SzHash hash(VLIBCSzHashAlloc(1024));
  // A failed allocation returns -1 without setting an error or logging here.
  if (!hash) {
    return -1;
  }
  if (VLIBCFileGetSection(szFile, szSection, hash.ref()) < 0) {
    vemo::Log(LOG_ERR, "%s:%d failed to get section(%s) from %s" VEMO_ERROR_FORMAT, kSource,
              __LINE__, szSection, szFile, VEMO_ERROR_ARGS);
    return -1;
  }
  return vemo::service::SectionFromEntries(szFile, szSection, hash.get(), ppList);
}
