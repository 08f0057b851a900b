#include "core/log.h"
#include "updater/precheck.h"

namespace {
constexpr char kSource[] = "updater";
// Partition 3 must start beyond this sector for partition 1 to grow.
constexpr uint64_t kLastFixedStart = 1333331;
// The two old factory sizes of partition 1, in sectors.
constexpr int64_t kOldSizes[] = {273042, 530082};
}  // namespace

int UPDTIsSysPartResizable(int64_t sectors) {
  uint64_t start = 0;
  unsigned int type = 0;
  if (VEMOPartitionGeometryGet(3, "/dev/hda", &start, &type) < 0) {
    vemo::Log(LOG_ERR, "%s:%d RCPartitionConfigs(/dev/hda3) failed", kSource, __LINE__);
    return 0;
  }
  if (start <= kLastFixedStart) {
    vemo::Log(LOG_ERR, "%s:%d System Partition is not resizeable. (%llu)", kSource, __LINE__,
              static_cast<unsigned long long>(start));
    return 0;
  }
  for (int64_t size : kOldSizes) {
    if (sectors == size) {
      return 1;
    }
  }
  return 0;
}
