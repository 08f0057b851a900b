/*
 * Restores, checks and keeps the flash backup held in the patch directory's backup folder. A
 * backup counts only when its manifest can be read. RestoreInterruptedUpdate compares the flash
 * with it and restores when they differ, and RollBackVerified repeats that comparison after a
 * rollback. KeepBackup is the path taken when the flash could not be brought back: it leaves the
 * directory in place and writes a message for the user. All of them build the path from
 * gszPatchDirectory, so that buffer must already hold the patch directory.
 */
#include "driver/flow/flash_backup_keeper.h"

#include <sys/stat.h>

#include <memory>
#include <string>

#include "core/log.h"
#include "flash/backup_directory.h"
#include "platform/env.h"
#include "platform/files.h"
#include "updater/exit_codes.h"
#include "updater/flash_backup.h"
#include "updater/flash_write.h"
#include "updater/status_files.h"

namespace vemo::updater {
namespace {

constexpr char kSource[] = "updater";

// Reads the complete backup of the patch directory; false when there is none.
bool ReadCompleteBackup(BackupManifest* manifest) {
  return UPDTReadBackupManifest(BackupDirectory().c_str(), manifest) == 0;
}

}  // namespace

int RestoreInterruptedUpdate() {
  const std::string directory = BackupDirectory();
  struct stat st;
  // When the backup directory cannot be stat'ed, there is nothing to restore and the run goes on.
  if (vemo::platform::StatFile(vemo::platform::Path::Host(directory), &st) != 0) {
    return kExitSucceeded;
  }
  auto manifest = std::make_unique<BackupManifest>();
  // Without a readable manifest the backup is treated as incomplete; it stays on disk and the
  // flash is left as it is.
  if (!ReadCompleteBackup(manifest.get())) {
    Log(LOG_ERR, "%s:%d the backup %s is not complete: it is discarded", kSource, __LINE__,
        directory.c_str());
    return kExitSucceeded;
  }
  // Zero means the flash already matches the backup; any other result leads to the restore below.
  const int differing = UPDTCompareWithBackup(directory.c_str(), manifest.get());
  if (differing == 0) {
    Log(LOG_ERR, "%s:%d the flash matches the complete backup %s", kSource, __LINE__,
        directory.c_str());
    return kExitSucceeded;
  }
  Log(LOG_ERR,
      "%s:%d an earlier update was interrupted: %d partitions differ from the complete backup "
      "%s, restoring the flash from it",
      kSource, __LINE__, differing, directory.c_str());
  // Room for one outcome per backup partition slot, handed to UPDTRestoreBackup.
  int outcomes[kBackupPartitionSlots];
  if (UPDTRestoreBackup(directory.c_str(), manifest.get(), outcomes) != 0) {
    Log(LOG_ERR, "%s:%d fail to restore the flash from %s", kSource, __LINE__, directory.c_str());
    // The backup is the only copy of the old flash here, so it is kept and the user told before
    // the run fails.
    KeepBackup();
    return kExitInterruptedNotRestored;
  }
  Log(LOG_ERR, "%s:%d the flash is restored from %s and verified", kSource, __LINE__,
      directory.c_str());
  return kExitSucceeded;
}

bool RollBackVerified(const FisEntry* pEntries, int count) {
  // A failed rollback fails at once, without the comparison.
  if (UPDTRollBack(pEntries, count) != 0) {
    Log(LOG_ERR, "%s:%d UPDTRollBack() fail", kSource, __LINE__);
    return false;
  }
  auto manifest = std::make_unique<BackupManifest>();
  const std::string directory = BackupDirectory();
  // The comparison needs the manifest, so a missing manifest counts as a mismatch and the caller
  // then keeps the backup.
  if (!ReadCompleteBackup(manifest.get()) ||
      UPDTCompareWithBackup(directory.c_str(), manifest.get()) != 0) {
    Log(LOG_ERR, "%s:%d the rolled back flash does not match the backup %s", kSource, __LINE__,
        directory.c_str());
    return false;
  }
  return true;
}

void KeepBackup() {
  const std::string directory = BackupDirectory();
  Log(LOG_ERR, "%s:%d the flash could not be brought back: keep the backup %s", kSource, __LINE__,
      directory.c_str());
  // The log names the host-side directory, while the restore command takes the appliance path of
  // the patch directory.
  const std::string sentence =
      "The flash could not be restored after the failed update. Its "
      "complete backup is kept in " +
      directory + ": restore it with vemoctl flash restore " +
      vemo::platform::AppliancePath(gszPatchDirectory) + " before the appliance is restarted.";
  UPDTSetExtraMessage(sentence.c_str());
}

}  // namespace vemo::updater
