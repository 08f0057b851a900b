// Carrying out the flash patch plan: every flash partition is first copied into the
// backup directory "b@ckup" of the patch directory; each partition marked for writing
// is then given its planned geometry, unlocked, erased, written from its image and
// read back, with up to three attempts, and its flash directory entry is rewritten.
// The rollback puts the old content, geometry and entry of every marked partition
// back from the backup. How far the backup and the write got goes to the FlashProgress
// their caller hands them (updater/flash_progress.h).
#ifndef VEMO_UPDATER_FLASH_WRITE_H_
#define VEMO_UPDATER_FLASH_WRITE_H_

#include <cstddef>

#include "updater/flash_progress.h"
#include "updater/mtd.h"

// The patch directory: absolute host path of the directory holding the patch files,
// set by the update flow.
extern char gszPatchDirectory[256];

// Copies every one of the `count` flash directory partitions into the backup
// directory, which is made anew, reads each back for comparison and tells `pProgress`
// (may be null) when it is saved; then writes the manifest (updater/flash_backup.h).
// 0 or -1 (the flash is never written).
int UPDTBackupOldPartition(const FisEntry* pEntries, int count, FlashProgress* pProgress);

// Writes and verifies every partition marked in the patch table (after the resize
// planning when an image does not fit), telling `pProgress` (may be null) the bytes
// written and read back after every block. 0, or -1 at the first partition that failed.
int UPDTDoPatch(const FisEntry* pEntries, int count, FlashProgress* pProgress);

// Restores the content, geometry and directory entry of every marked partition from
// the backup and the `count` records as read before the update. 0, or -1 at the first
// failure.
int UPDTRollBack(const FisEntry* pEntries, int count);

// Copies the host file `szSource` to the device `szDevice` (an appliance path) in
// blocks of `blockSize` bytes, advancing `pCount` (may be null) after every block; a
// file of other than `length` bytes is logged, not failed. 0 or -1.
int UPDTCopyFile(const char* szSource, const char* szDevice, long long length, size_t blockSize,
                 FlashWriteCount* pCount);

// Compares the host file `szSource` with the start of the device `szDevice` in blocks
// of `blockSize` bytes, advancing `pCount` (may be null) after every block. 0, or -1 at
// a difference or a failed read.
int UPDTVerifyFile(const char* szSource, const char* szDevice, long long length, size_t blockSize,
                   FlashWriteCount* pCount);

#endif  // VEMO_UPDATER_FLASH_WRITE_H_
