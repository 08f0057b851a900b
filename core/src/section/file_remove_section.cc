/*
 * Removes section `szSection` from `szFile` with its entries and blank lines, keeping its comment
 * lines.
 */
#include "core/section.h"

int VLIBCFileRemoveSection(const char* szFile, const char* szSection) {
  return VLIBCFileModifySection(szFile, szSection, nullptr, nullptr, 0, nullptr);
}
