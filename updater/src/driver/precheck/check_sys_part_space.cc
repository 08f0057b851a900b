/*
 * Checks whether the system partition's total size, not its free space, holds the extracted patch
 * plus a 10240 KB reserve. With RAID support, the size comes from /dev/md0 via BLKGETSIZE64.
 * Otherwise it comes from partition 1 of /dev/hda in sectors, counted as the grown size when the
 * partition is resizable. UPDTCheckSysPartSpace returns 1 when there is room, else 0, and also 0
 * when no size can be read.
 */
#include <fcntl.h>
#include <linux/fs.h>

#include <string>

#include "core/key_value.h"
#include "core/log.h"
#include "driver/version/version_keys.h"
#include "platform/device.h"
#include "platform/env.h"
#include "updater/precheck.h"

namespace {
constexpr char kSource[] = "updater";
constexpr char kRaidDevice[] = "/dev/md0";
constexpr int64_t kReserveKB = 10240;
// This value stands in for the partition's present sector count only when UPDTIsSysPartResizable
// accepts that count.
constexpr int64_t kGrownSectors = 722862;  // what a resizable partition 1 grows to

// The RAID system device's size in KB (kept to 32 bits); false when it cannot be read.
bool RaidDeviceKB(uint32_t* pKB) {
  vemo::platform::UniqueDevice device(vemo::platform::Path::Appliance(kRaidDevice), O_RDONLY);
  if (!device.ok()) {
    vemo::Log(LOG_ERR, "%s:%d Failed to open [%s]", kSource, __LINE__, kRaidDevice);
    return false;
  }
  uint64_t bytes = 0;
  if (device.Ioctl(BLKGETSIZE64, &bytes) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to ioctl get size [BLKGETSIZE64]", kSource, __LINE__);
    return false;
  }
  *pKB = static_cast<uint32_t>(bytes >> 10);
  return true;
}
}  // namespace

int UPDTCheckSysPartSpace(int64_t extractSizeKB) {
  int64_t available = 0;
  if (VLIBCConfSupportRaid()) {
    uint32_t kb = 0;
    if (!RaidDeviceKB(&kb)) {
      return 0;
    }
    available = kb;
  } else {
    uint64_t start = 0;
    unsigned int type = 0;
    int64_t sectors = VEMOPartitionGeometryGet(1, "/dev/hda", &start, &type);
    if (sectors < 0) {
      vemo::Log(LOG_ERR, "%s:%d RCPartitionConfigs(/dev/hda1) failed", kSource, __LINE__);
      return 0;
    }
    if (UPDTIsSysPartResizable(sectors)) {
      sectors = kGrownSectors;
    }
    // 512-byte sectors halved give KB. For example, a resizable partition becomes 722862 sectors,
    // which is 361431 KB, so the patch may extract at most 351191 KB.
    available = sectors / 2;
  }
  const int64_t needed = vemo::updater::AddSizes(extractSizeKB, kReserveKB);
  // A need exactly equal to the size still passes.
  if (needed > available) {
    vemo::Log(LOG_ERR, "%s:%d System Partition is not sufficient. (%lu < %lld)", kSource, __LINE__,
              static_cast<unsigned long>(available), static_cast<long long>(needed));
    return 0;
  }
  return 1;
}
