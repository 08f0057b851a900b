/*
 * Sorts a device path by prefix and letter count into a DiskPath, which stays kOther by default.
 */
#include "migration/tasks/disk_path.h"

namespace vemo::updater {

namespace {
bool IsDiskLetter(char c) {
  return c >= 'a' && c <= 'z';
}
}  // namespace

DiskPath ParseDiskPath(std::string_view path) {
  constexpr std::string_view kDisk = "/dev/sd";
  DiskPath disk;
  // Under /dev/sd, any count other than one or two lowercase letters stays kOther with number 0.
  if (path.substr(0, kDisk.size()) == kDisk) {
    const std::string_view letters = path.substr(kDisk.size());
    if (letters.size() == 1 && IsDiskLetter(letters[0])) {
      disk.kind = DiskKind::kInternal;
      disk.number = letters[0] - 'a' + 1;
    } else if (letters.size() == 2 && IsDiskLetter(letters[0]) && IsDiskLetter(letters[1])) {
      disk.kind = DiskKind::kExpansionUnit;
      // For "/dev/sdbc", 'b' gives unit 2 and 'c' gives disk 3: disk 3 of "Expansion Unit 2".
      disk.number = letters[1] - 'a' + 1;
      disk.unit = "Expansion Unit " + std::to_string(letters[0] - 'a' + 1);
    }
  } else if (path.substr(0, 9) == "/dev/sata") {
    disk.kind = DiskKind::kEsata;
  }
  return disk;
}

}  // namespace vemo::updater
