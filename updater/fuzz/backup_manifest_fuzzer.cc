// Reads arbitrary backup manifests: the input is the manifest's text, a NUL, then the
// backup of the flash directory partition. The other partitions' backup files are
// empty. A manifest that checks out names at most the slots there are, each partition
// on the device the standard layout gives its name.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_root.h"
#include "sim/flash_layout.h"
#include "updater/flash_backup.h"
#include "updater/patch_info.h"

namespace {

// The backup directory, with an empty backup file for every partition but the flash
// directory's.
const std::string& BackupDirectory() {
  static const std::string directory = [] {
    const std::string backup = vemo::fuzz::Root() + "/b@ckup";
    for (int i = 0; kStandardPartitionDevices[i].name != nullptr; ++i) {
      vemo::sim::WriteFile(backup + "/mtd_" + kStandardPartitionDevices[i].name, "");
    }
    return backup;
  }();
  return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t end = std::min(input.find('\0'), input.size());
  UPDTInstallFlashLayout(0);
  vemo::sim::WriteFile(BackupDirectory() + "/manifest", std::string(input.substr(0, end)));
  vemo::sim::WriteFile(BackupDirectory() + "/mtd_FIS Directory",
                       std::string(input.substr(std::min(end + 1, input.size()))));

  BackupManifest manifest;
  if (UPDTReadBackupManifest(BackupDirectory().c_str(), &manifest) != 0) {
    return 0;
  }
  if (manifest.count < 1 || manifest.count > kBackupPartitionSlots ||
      std::strcmp(manifest.directory, gszDevMtdPartition) != 0) {
    __builtin_trap();
  }
  for (int i = 0; i < manifest.count; ++i) {
    const BackupPartition& partition = manifest.partitions[i];
    const char* device = SzUPDTGetDeviceByName(partition.name);
    if (device == nullptr || std::strcmp(device, partition.device) != 0) {
      __builtin_trap();
    }
  }
  return 0;
}
