// The storage component's reading of a disk's device path, which names SMART tests: an
// internal disk, a disk of an expansion unit, an eSATA disk or another disk.
#ifndef VEMO_UPDATER_MIGRATION_TASKS_DISK_PATH_H_
#define VEMO_UPDATER_MIGRATION_TASKS_DISK_PATH_H_

#include <string>
#include <string_view>

namespace vemo::updater {

enum class DiskKind { kInternal, kExpansionUnit, kEsata, kOther };

struct DiskPath {
  DiskKind kind = DiskKind::kOther;
  int number = 0;    // internal and expansion unit disks: the disk's number from 1
  std::string unit;  // expansion unit disks: the unit's display name
};

// "/dev/sd" and one letter is internal disk n (a = 1); "/dev/sd" and two letters u, d is
// disk d (a = 1) of the unit "Expansion Unit u" (a = 1); a path beginning with
// "/dev/sata" is an eSATA disk; anything else another disk.
DiskPath ParseDiskPath(std::string_view path);

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_MIGRATION_TASKS_DISK_PATH_H_
