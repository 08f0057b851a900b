#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/container_handle.h"
#include "core/log.h"
#include "core/section.h"
#include "core/section_reader.h"
#include "owned_lists.h"
#include "section_from_entries.h"
#include "service/service_conf.h"
#include "service_name.h"
#include "text_field.h"

namespace {

constexpr char kSource[] = "service_conf_get";
constexpr char kGlobal[] = "global";

// The entries of the first section of each name: what reading that section alone gives.
using FirstSections = std::unordered_map<std::string_view, const VEMO_SZ_HASH*>;

FirstSections FirstOfEachName(const std::vector<vemo::core::Section>& sections) {
  FirstSections first;
  first.reserve(sections.size());
  for (const vemo::core::Section& section : sections) {
    first.emplace(section.name, section.entries.get());
  }
  return first;
}

// Reads the "[global]" keys into `file` (defaults when absent).
void ReadGlobal(const FirstSections& sections, VEMO_SERVICE_CONF_FILE* file) {
  const auto global = sections.find(kGlobal);
  const VEMO_SZ_HASH* hash = global != sections.end() ? global->second : nullptr;
  const char* version = hash != nullptr ? VLIBCSzHashGetValue(hash, "version") : nullptr;
  file->version = version != nullptr ? std::atoi(version) : 1;
  if (hash == nullptr) {
    return;
  }
  if (const char* key = VLIBCSzHashGetValue(hash, "support_key")) {
    vemo::service::CopyField(file->supportKey, key);
  }
  if (const char* key = VLIBCSzHashGetValue(hash, "run_key")) {
    vemo::service::CopyField(file->runKey, key);
  }
}

}  // namespace

int VEMOServiceConfGet(const char* szFile, VEMO_SERVICE_CONF_FILE** ppList) {
  if (szFile == nullptr || ppList == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // The names come from the enumeration (which refuses a file with an overlong header),
  // the entries from one reading of the whole file.
  vemo::core::SzList names(VLIBCSzListAlloc(1024));
  std::vector<vemo::core::Section> read;
  if (!names || VLIBCFileEnumSection(szFile, names.ref()) < 0 ||
      !vemo::core::ReadSections(szFile, &read)) {
    return -1;
  }
  const FirstSections first = FirstOfEachName(read);
  vemo::service::OwnedFiles file(
      static_cast<VEMO_SERVICE_CONF_FILE*>(std::calloc(1, sizeof(VEMO_SERVICE_CONF_FILE))));
  if (!file) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
    return -1;
  }
  ReadGlobal(first, file.get());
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
    // A section without entries is missing; one that cannot be read (a required key
    // missing, bad ports) was logged and is left out.
    const auto entries = first.find(name);
    if (entries == first.end()) {
      VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
      continue;
    }
    vemo::service::SectionFromEntries(szFile, name, entries->second, sections.ref());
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
