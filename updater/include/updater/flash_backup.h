// The backup of the flash that proves itself, and the way back to the flash it holds.
//
// A backup directory ("b@ckup" in the patch directory) holds one file "mtd_<name>" per
// flash partition, the whole partition as read, and is complete only once its manifest
// "manifest" is there: the manifest is written, synced and renamed into place after
// every backup file is synced, so a backup cut short never has one. The manifest is
// text, one item per line, fields separated by tabs, numbers in decimal:
//
//   vemo flash backup 1
//   directory  <flash directory device>  <number of records N>
//   partition  <name>  <device>  <offset>  <size>  <data length>  <CRC>  <bytes>
//   ... (N partition lines, in the order of the flash directory's records)
//   end
//
// Offset, size and data length are the partition's flash directory record as read
// before the update; CRC and bytes are what "/usr/bin/cksum" prints for its backup
// file. A manifest checks out when its lines are all there, each device is the one the
// model's partition table gives the name, every backup file has its CRC and length, and
// the backup of the flash directory partition begins with the N records the partition
// lines describe.
#ifndef VEMO_UPDATER_FLASH_BACKUP_H_
#define VEMO_UPDATER_FLASH_BACKUP_H_

#include <cstdint>

#include "updater/mtd.h"

// One partition of a backup, from its manifest line.
struct BackupPartition {
  char name[17];    // as in the flash directory (at most 16 characters)
  char device[16];  // "/dev/mtdN"
  uint32_t offset;  // the record's flash base, size and data length
  uint32_t size;
  uint32_t data_length;
  char crc[16];  // the backup file's CRC and byte count, as cksum prints them
  char bytes[16];
};

constexpr int kBackupPartitionSlots = 16;

struct BackupManifest {
  char directory[16];  // the flash directory device
  int count;           // partitions used
  BackupPartition partitions[kBackupPartitionSlots];
};

// What UPDTRestoreBackup did with each partition.
enum BackupOutcome : int {
  BACKUP_FAILED = -1,    // it could not be restored, or does not match after restoring
  BACKUP_UNCHANGED = 0,  // it already matched its backup
  BACKUP_RESTORED = 1,   // it was restored and matches its backup
};

// Writes the manifest of the backup directory `szBackupDir` (a host path) for the
// `count` flash directory records, after syncing every backup file; syncs the manifest
// and the directory. Needs the model's partition table (UPDTInstallFlashLayout).
// 0, or -1 (logged; error state 0x0D00 arguments, 0x3100 a name the format cannot
// hold, 0x0A00 a backup file without CRC, 0x0B00 the manifest cannot be written).
int UPDTWriteBackupManifest(const char* szBackupDir, const FisEntry* pEntries, int count);

// Reads the manifest of `szBackupDir` into `pManifest` and checks it out (above):
// 0 when the backup is complete, else -1 (logged; error state 0x0D00 arguments, 0x0700
// no manifest, 0x3100 a manifest that does not check out, 0x6C00 a backup file that
// does not match its line).
int UPDTReadBackupManifest(const char* szBackupDir, BackupManifest* pManifest);

// The number of partitions whose geometry (offset and size) or bytes differ from the
// complete backup `pManifest` of `szBackupDir`: 0 when the flash is the backup's, byte
// for byte. Writes no progress record.
int UPDTCompareWithBackup(const char* szBackupDir, const BackupManifest* pManifest);

// Restores every partition that differs from the complete backup: geometry, unlock,
// erase, the backup file written; then compares every restored partition again. Sets
// pOutcomes[i] (room for pManifest->count) to the BackupOutcome of partition i. 0 when
// every partition matches its backup at the end, else -1 (error state 0x0B00). Writes
// no progress record.
int UPDTRestoreBackup(const char* szBackupDir, const BackupManifest* pManifest, int* pOutcomes);

#endif  // VEMO_UPDATER_FLASH_BACKUP_H_
