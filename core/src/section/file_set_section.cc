/*
 * Replaces section `szSection` of `szFile` with `pHash`, under `szNewName` when it is not null and
 * under the old name otherwise.
 */
#include "core/section.h"

int VLIBCFileSetSection(const char* szFile, const char* szSection, const char* szNewName,
                        VEMO_SZ_HASH* pHash, const char* szFormat) {
  return VLIBCFileModifySection(szFile, szSection, szNewName, pHash, VLIBC_SECTION_REPLACE,
                                szFormat);
}
