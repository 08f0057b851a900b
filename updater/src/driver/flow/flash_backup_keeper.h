// The update flow's care of the flash backup beyond its making: the restore of the
// flash that an interrupted run left half written, the check of a rollback against the
// backup, and the backup kept, with a word to the user, when the flash could not be
// brought back.
#ifndef VEMO_UPDATER_FLASH_BACKUP_KEEPER_H_
#define VEMO_UPDATER_FLASH_BACKUP_KEEPER_H_

#include "updater/mtd.h"

namespace vemo::updater {

// Before the flash directory is read: when the patch directory holds a complete backup
// and the flash differs from it (an earlier run was cut short after its backup),
// restores the flash from it and checks it byte for byte. A backup without a manifest
// is left for the backup step to discard. 0, or 20 when the flash could not be
// restored (the backup is kept).
int RestoreInterruptedUpdate();

// After a failed write or staging: rolls back the `count` records and checks the whole
// flash against the backup byte for byte. False when either fails (the backup must
// then be kept).
bool RollBackVerified(const FisEntry* pEntries, int count);

// Keeps the backup directory: logs it and tells the user in the message file.
void KeepBackup();

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_FLASH_BACKUP_KEEPER_H_
