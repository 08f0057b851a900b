// The flash patch plan: which flash partitions receive which image from the patch
// directory, where each image goes and how many erase blocks it needs, and the
// resize planning that moves whole erase blocks from the partition with the most room
// to one whose image has outgrown it. Messages go to syslog ("<operation>(<line>): ").
#ifndef VEMO_UPDATER_PATCH_INFO_H_
#define VEMO_UPDATER_PATCH_INFO_H_

#include <cstdint>

#include "updater/mtd.h"

// One entry of the patch table.
struct PatchInfo {
  const char* partition;  // flash partition name, as in the flash directory
  const char* file;       // image file in the patch directory
  uint32_t start;         // flash address where the partition begins
  uint32_t data_length;   // bytes to write (the directory's data length when not written)
  uint32_t size;          // partition size in bytes
  int32_t balance;        // erase blocks the image leaves free; negative when it does not fit
  int32_t delta;          // erase blocks the resize planning added (+) or took (-)
  uint32_t need_update;   // 1 when the partition is to be erased and written
};

constexpr int kPatchTableSlots = 16;

// The initial tables of the junior and standard models (numbers all 0).
extern const PatchInfo kJuniorPatchInfo[6];
extern const PatchInfo kStandardPatchInfo[8];
// The patch table: the used entries first, ended by the first slot without a name.
extern PatchInfo gPatchInfo[kPatchTableSlots];
// The flash's erase block size in bytes and the flash span of the images in bytes,
// both set by UPDTInitPatchInfo.
extern uint32_t gEraseBlockSize;
extern uint32_t gFlashSize;

// Installs the flash layout of a junior model (fJunior non-zero) or a standard one: the
// active partition table, the initial patch table and the flash directory device.
// Returns the number of the model's partitions (6 or 8).
int UPDTInstallFlashLayout(int fJunior);

// Fills the patch table from the `count` flash directory records and the image files
// in the current directory (the patch directory). 0, or -1 with the flash untouched.
int UPDTInitPatchInfo(const FisEntry* pEntries, int count);

// Fills an entry that is not to be written from its flash directory record.
void UPDTInitPatchEntry(PatchInfo* pEntry, const FisEntry* pRecord);

// Runs "/usr/bin/cksum" on the appliance path `szPath`; writes the CRC and the byte
// count as text into the 16-byte buffers (empty when the tool printed nothing).
// 0, or -1 when an argument is NULL or the tool cannot be started.
int UPDTGetChecksum(const char* szPath, char* szCrc, char* szLength);

// 1 for the configuration partitions, which the resize planning never touches.
int UPDTIsConfigPartition(const char* szName);

// 1 when one of the first `count` entries has a negative balance, else 0.
int UPDTNeedResize(const PatchInfo* pTable, int count);

// The resize planning over the first `count` entries: balances every negative entry
// with blocks of the entry with the most room, then lays the partitions out again up
// to the first empty slot (the table has kPatchTableSlots slots or ends with an empty
// one). 0, or -1 when no partition has room to give.
int ErrUPDTAdjustPartitionSize(PatchInfo* pTable, int count);

#endif  // VEMO_UPDATER_PATCH_INFO_H_
