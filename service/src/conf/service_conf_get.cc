#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>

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

// Reads the "[global]" keys into `file`.
void ReadGlobal(const VEMO_SZ_HASH* hash, VEMO_SERVICE_CONF_FILE* file) {
  if (const char* version = VLIBCSzHashGetValue(hash, "version")) {
    file->version = std::atoi(version);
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
  // The enumeration refuses a file with an overlong header and tells which names come
  // more than once: every section of such a name gets the entries of its first one.
  vemo::core::SzList names(VLIBCSzListAlloc(1024));
  if (!names || VLIBCFileEnumSection(szFile, names.ref()) < 0) {
    return -1;
  }
  std::unordered_map<std::string, int> counts;
  for (int i = 0; i < names.get()->nItem; ++i) {
    ++counts[VLIBCSzListGet(names.get(), i)];
  }
  vemo::service::OwnedFiles file(
      static_cast<VEMO_SERVICE_CONF_FILE*>(std::calloc(1, sizeof(VEMO_SERVICE_CONF_FILE))));
  if (!file) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
    return -1;
  }
  file.get()->version = 1;
  bool global_only = names.get()->nItem > 0;
  vemo::service::OwnedSections sections;
  std::unordered_map<std::string, vemo::core::SzHash> firsts;  // of the repeated names
  // One section at a time, in file order.
  const bool read =
      vemo::core::ForEachSection(szFile, [&](const std::string& name, vemo::core::SzHash* entries) {
        const VEMO_SZ_HASH* first = entries->get();
        if (counts[name] > 1) {
          const auto [kept, added] = firsts.try_emplace(name, std::move(*entries));
          first = kept->second.get();
          if (added && name == kGlobal) {
            ReadGlobal(first, file.get());
          }
        } else if (name == kGlobal) {
          ReadGlobal(first, file.get());
        }
        if (name == kGlobal) {
          return true;
        }
        global_only = false;
        if (!vemo::service::IsServiceName(name)) {
          VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
          vemo::Log(LOG_ERR,
                    "%s:%d Section name format error (File: %s, Section Name: [%s])! It can not "
                    "be empty, and just can composed of a~z, 0~9, `-`, '_', "
                    "vemoerr=" VEMO_ERROR_FORMAT,
                    kSource, __LINE__, szFile, name.c_str(), VEMO_ERROR_ARGS);
          return true;
        }
        // A section without entries is missing; one that cannot be read (a required key
        // missing, bad ports) was logged and is left out.
        vemo::service::SectionFromEntries(szFile, name.c_str(), first, sections.ref());
        return true;
      });
  if (!read) {
    return -1;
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
