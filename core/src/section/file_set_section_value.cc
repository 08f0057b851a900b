#include "core/container_handle.h"
#include "core/log.h"
#include "core/section.h"

namespace {

constexpr char kSource[] = "file_set_section_value";

// Comment lines holding '=' read as entries, and the rewrite keeps every comment line
// of the section: writing them back as entries too would add a copy at every call.
bool DropCommentEntries(VEMO_SZ_HASH* section) {
  vemo::core::SzList keys(VLIBCSzListAlloc(1024));
  if (!keys || VLIBCSzHashEnumKey(section, keys.ref()) < 0) {
    return false;
  }
  for (int i = 0; i < keys.get()->nItem; ++i) {
    const char* key = VLIBCSzListGet(keys.get(), i);
    if (key[0] == '#' || key[0] == ';') {
      VLIBCSzHashRemoveKey(section, key);
    }
  }
  return true;
}

}  // namespace

int VLIBCFileSetSectionValue(const char* szFile, const char* szSection, const char* szKey,
                             const char* szValue, const char* szFormat) {
  VEMO_REQUIRE(szFile != nullptr, "((void *)0) != szFile", -1);
  VEMO_REQUIRE(szSection != nullptr, "((void *)0) != szSection", -1);
  VEMO_REQUIRE(szKey != nullptr, "((void *)0) != szKey", -1);
  VEMO_REQUIRE(szValue != nullptr, "((void *)0) != szValue", -1);
  VEMO_REQUIRE(szFormat != nullptr, "NULL != szFormat", -1);
  vemo::core::SzHash section(VLIBCSzHashAlloc(1024));
  if (!section || VLIBCFileGetSection(szFile, szSection, section.ref()) < 1 ||
      !DropCommentEntries(section.get()) ||
      VLIBCSzHashSetValue(section.ref(), szKey, szValue) < 0) {
    return -1;
  }
  return VLIBCFileSetSection(szFile, szSection, nullptr, section.get(), szFormat) > 0 ? 0 : -1;
}
