/*
 * Appends to *ppList each mount point whose directory starts with the filter's prefix and whose
 * options pass its read-write mask, skipping aufs mounts. Push failure stops the walk and gives
 * -1.
 */
#include <cstring>

#include "core/log.h"
#include "driver/precheck/mount_table.h"
#include "updater/precheck.h"

namespace {
constexpr char kSource[] = "updater";

// Whether mount options `options` pass the read-write/read-only mask.
bool PassesMask(const char* options, int mask) {
  // A mask of 0 accepts every entry.
  if (mask == 0) {
    return true;
  }
  // Only the options' first two characters are examined. Any mask other than 0, VEMO_FS_RW or
  // VEMO_FS_RO rejects every entry.
  return (std::strncmp(options, "rw", 2) == 0 && mask == VEMO_FS_RW) ||
         (std::strncmp(options, "ro", 2) == 0 && mask == VEMO_FS_RO);
}
}  // namespace

int VEMOFsPathEnum(const VEMO_FS_PATH_FILTER* pFilter, VEMO_SZ_LIST** ppList) {
  if (pFilter == nullptr || pFilter->szPrefix == nullptr || ppList == nullptr ||
      *ppList == nullptr) {
    vemo::Log(LOG_DEBUG, "%s:%d bad parameter", kSource, __LINE__);
    return -1;
  }
  // The match is a plain prefix, so "/volume" also accepts "/volumeUSB1". Callers tell the kinds
  // apart themselves.
  const size_t prefix = std::strlen(pFilter->szPrefix);
  int result = 0;
  const int opened = vemo::updater::ForEachMount([&](const mntent& entry) {
    if (std::strcmp(entry.mnt_type, "aufs") == 0 ||
        std::strncmp(entry.mnt_dir, pFilter->szPrefix, prefix) != 0 ||
        !PassesMask(entry.mnt_opts, pFilter->mask)) {
      return true;
    }
    if (VLIBCSzListPush(ppList, entry.mnt_dir) < 0) {
      result = -1;
      return false;
    }
    return true;
  });
  if (opened != 0) {
    vemo::Log(LOG_DEBUG, "%s:%d Failed to open /proc/mounts, errno=%m", kSource, __LINE__);
    return -1;
  }
  return result;
}
