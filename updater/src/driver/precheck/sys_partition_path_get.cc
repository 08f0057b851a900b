/*
 * Writes the system partition's device path: /dev/md0 with RAID support, else /dev/sda1. snprintf
 * cuts it to cbDevPath bytes.
 */
#include <cstdio>

#include "core/key_value.h"
#include "core/log.h"
#include "updater/precheck.h"

namespace {
constexpr char kSource[] = "updater";
}  // namespace

int VEMOSysPartitionPathGet(char* szDevPath, int cbDevPath) {
  if (szDevPath == nullptr || cbDevPath <= 0) {
    vemo::Log(LOG_ERR, "%s:%d out put szDevPath can not be NULL and path length can't be zero",
              kSource, __LINE__);
    return -1;
  }
  if (VLIBCConfSupportRaid()) {
    std::snprintf(szDevPath, static_cast<size_t>(cbDevPath), "%s", "/dev/md0");
  } else {
    std::snprintf(szDevPath, static_cast<size_t>(cbDevPath), "%s/%sa1", "/dev", "sd");
  }
  return 0;
}
