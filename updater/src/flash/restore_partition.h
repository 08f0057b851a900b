// The one way a flash partition is put back from its backup file: used by the rollback
// of a failed write, by the restore of a complete backup that a rerun finds, and by
// "vemoctl flash restore".
#ifndef VEMO_UPDATER_RESTORE_PARTITION_H_
#define VEMO_UPDATER_RESTORE_PARTITION_H_

#include <cstdint>

// Logs "<operation>(<line>): restore [<name>] on <device>", gives the partition on
// `szDevice` (an appliance path) the geometry `offset` and `size`, unlocks it, erases it
// (logged "updater:<line>(<operation>) VEMOMTDErasePartition(<device>)...") and writes
// the backup file of the partition `szName` in `szBackupDir` (a host path), `bytes`
// long, onto it through the device seam in blocks of 131072 bytes. A failed step is
// logged under `operation` ("<operation>: unlock [<device>] fail", ...; the copy's
// messages as UPDTCopyFile's). Writes no progress record and leaves the flash directory
// entry to the caller. 0, or -1 at the first failed step.
int UPDTRestorePartition(const char* operation, const char* szBackupDir, const char* szName,
                         const char* szDevice, uint32_t offset, uint32_t size, long long bytes);

#endif  // VEMO_UPDATER_RESTORE_PARTITION_H_
