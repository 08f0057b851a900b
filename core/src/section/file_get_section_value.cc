/*
 * Copies the value of `szKey` in section `szSection` of `szFile` into `szValue`. A section with no
 * entries reports not found, the same as a missing section.
 */
#include <cstdio>

#include "core/container_handle.h"
#include "core/log.h"
#include "core/section.h"

namespace {
constexpr char kSource[] = "file_get_section_value";
}  // namespace

int VLIBCFileGetSectionValue(const char* szFile, const char* szSection, const char* szKey,
                             char* szValue, int cbValue) {
  VEMO_REQUIRE(szFile != nullptr, "((void *)0) != szFile", -1);
  VEMO_REQUIRE(szSection != nullptr, "((void *)0) != szSection", -1);
  VEMO_REQUIRE(szKey != nullptr, "((void *)0) != szKey", -1);
  VEMO_REQUIRE(szValue != nullptr, "((void *)0) != szValue", -1);
  VEMO_REQUIRE(0 < cbValue, "0 < cbValue", -1);
  vemo::core::SzHash section(VLIBCSzHashAlloc(1024));
  if (!section) {
    return -1;
  }
  int entries = VLIBCFileGetSection(szFile, szSection, section.ref());
  if (entries < 0) {
    return -1;
  }
  if (entries == 0) {
    VLIBCErrorSet(VLIBC_ERR_SECTION_NOT_FOUND, kSource, __LINE__);
    return -1;
  }
  const char* value = VLIBCSzHashGetValue(section.get(), szKey);
  if (value == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
    return -1;
  }
  // Output is cut to `cbValue`-1 bytes and always terminated: `cbValue` 4 with the value "abcdef"
  // gives "abc".
  std::snprintf(szValue, static_cast<size_t>(cbValue), "%s", value);
  return 0;
}
