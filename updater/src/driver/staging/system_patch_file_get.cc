/*
 * Copies a fixed table of four file names into szBuf, one per VEMO_PATCH_FILE_SLOT-byte slot, and
 * reports how many slots fit.
 */
#include <algorithm>
#include <cstring>

#include "core/log.h"
#include "updater/staging.h"

namespace {
constexpr char kSource[] = "updater";
constexpr char kFiles[4][VEMO_PATCH_FILE_SLOT] = {"zImage", "rd.bin", "updater", "VERSION"};
}  // namespace

int VEMOSystemPatchFileGet(char* szBuf, size_t cbBuf, int* pCount) {
  if (szBuf == nullptr || pCount == nullptr || cbBuf == 0) {
    vemo::Log(LOG_ERR, "%s:%d parameter cannot be NULL", kSource, __LINE__);
    return -1;
  }
  // A short buffer gets a truncated copy, and a partial slot is not counted. For example, room for
  // 2.5 slots reports 2.
  const size_t copied = std::min(cbBuf, sizeof kFiles);
  std::memcpy(szBuf, kFiles, copied);
  *pCount = static_cast<int>(copied / VEMO_PATCH_FILE_SLOT);
  return 0;
}
