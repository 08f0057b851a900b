// vemoctl flash: the flash of the appliance as the update sees it, and the way back to
// the flash that a kept backup holds.
#include <cstdio>
#include <memory>
#include <string>

#include "commands.h"
#include "updater/flash_backup.h"
#include "updater/flash_report.h"

namespace vemo::vemoctl {
namespace {

const char* OutcomeText(int outcome) {
  switch (outcome) {
    case BACKUP_RESTORED:
      return "restored";
    case BACKUP_UNCHANGED:
      return "unchanged";
    default:
      return "FAILED";
  }
}

// Restores the flash from the complete backup of the patch directory `patch_dir`.
int Restore(const std::string& patch_dir) {
  updater::InstallFlashTables();
  const std::string directory = patch_dir + "/b@ckup";
  auto manifest = std::make_unique<BackupManifest>();
  if (UPDTReadBackupManifest(directory.c_str(), manifest.get()) != 0) {
    return LibraryFailure("reading the complete backup " + directory);
  }
  int outcomes[kBackupPartitionSlots];
  const int result = UPDTRestoreBackup(directory.c_str(), manifest.get(), outcomes);
  for (int i = 0; i < manifest->count; ++i) {
    const BackupPartition& p = manifest->partitions[i];
    std::printf("%-15s %-9s %s\n", p.name, p.device, OutcomeText(outcomes[i]));
  }
  if (result != 0) {
    return LibraryFailure("restoring the flash from " + directory);
  }
  std::printf("The flash matches the backup %s.\n", directory.c_str());
  return 0;
}

}  // namespace

int FlashCommand(const Args& args) {
  if (args.size() == 1 && args[0] == "show") {
    return updater::ShowFlash(stdout);
  }
  if (args.size() == 2 && args[0] == "restore" && !args[1].empty()) {
    return Restore(args[1]);
  }
  return Usage();
}

}  // namespace vemo::vemoctl
