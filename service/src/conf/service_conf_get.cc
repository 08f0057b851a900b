#include <cstdlib>
#include <cstring>

#include "core/container_handle.h"
#include "core/log.h"
#include "core/section.h"
#include "owned_lists.h"
#include "service/service_conf.h"
#include "service_name.h"
#include "text_field.h"

namespace {

constexpr char kSource[] = "service_conf_get";
constexpr char kGlobal[] = "global";

// Reads the "[global]" keys of the file into `file` (defaults when absent).
bool ReadGlobal(const char* path, VEMO_SERVICE_CONF_FILE* file) {
  vemo::core::SzHash hash(VLIBCSzHashAlloc(1024));
  if (!hash || VLIBCFileGetSection(path, kGlobal, hash.ref()) < 0) {
    return false;
  }
  const char* version = VLIBCSzHashGetValue(hash.get(), "version");
  file->version = version != nullptr ? std::atoi(version) : 1;
  if (const char* key = VLIBCSzHashGetValue(hash.get(), "support_key")) {
    vemo::service::CopyField(file->supportKey, key);
  }
  if (const char* key = VLIBCSzHashGetValue(hash.get(), "run_key")) {
    vemo::service::CopyField(file->runKey, key);
  }
  return true;
}

}  // namespace

int VEMOServiceConfGet(const char* szFile, VEMO_SERVICE_CONF_FILE** ppList) {
  if (szFile == nullptr || ppList == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::core::SzList names(VLIBCSzListAlloc(1024));
  if (!names || VLIBCFileEnumSection(szFile, names.ref()) < 0) {
    return -1;
  }
  vemo::service::OwnedFiles file(
      static_cast<VEMO_SERVICE_CONF_FILE*>(std::calloc(1, sizeof(VEMO_SERVICE_CONF_FILE))));
  if (!file) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
    return -1;
  }
  if (!ReadGlobal(szFile, file.get())) {
    return -1;
  }
  bool global_only = names.get()->nItem > 0;
  vemo::service::OwnedSections sections;
  for (int i = 0; i < names.get()->nItem; ++i) {
    const char* name = VLIBCSzListGet(names.get(), i);
    if (std::strcmp(name, kGlobal) == 0) {
      continue;
    }
    global_only = false;
    if (!vemo::service::IsServiceName(name)) {
      VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
      vemo::Log(LOG_ERR,
                "%s:%d Section name format error (File: %s, Section Name: [%s])! It can not be "
                "empty, and just can composed of a~z, 0~9, `-`, '_', vemoerr=" VEMO_ERROR_FORMAT,
                kSource, __LINE__, szFile, name, VEMO_ERROR_ARGS);
      continue;
    }
    // A section that cannot be read (a required key missing, bad ports) was logged by
    // the reader and is left out.
    VEMOServiceConfSectionGet(szFile, name, sections.ref());
  }
  if (global_only) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    vemo::Log(LOG_ERR,
              "%s:%d Configure file format error! (file: %s) Only [global] section, you should add "
              "at least one service section in the file. vemoerr=" VEMO_ERROR_FORMAT,
              kSource, __LINE__, szFile, VEMO_ERROR_ARGS);
    return -1;
  }
  file.get()->pSections = vemo::service::Reversed(sections.release());
  VEMO_SERVICE_CONF_FILE** tail = ppList;
  while (*tail != nullptr) {
    tail = &(*tail)->next;
  }
  *tail = file.release();
  return 1;
}
