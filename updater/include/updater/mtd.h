// Access to the flash (MTD) partitions and the boot loader's flash directory: the
// directory records, the partition-to-device tables and the few operations the update
// needs on a partition. Device paths are appliance paths; every operation opens and
// closes the device itself, reports failures to syslog ("<operation>(<line>): ...")
// and returns 0 (or a count) on success, -1 on failure, without retrying.
#ifndef VEMO_UPDATER_MTD_H_
#define VEMO_UPDATER_MTD_H_

#include <endian.h>
#include <mtd/mtd-user.h>

#include <cstdint>
#include <cstring>
#include <string_view>

// One record of the flash directory, 256 bytes, big-endian as stored in flash. The
// directory ends at the first record whose first byte is 0xFF (erased flash).
struct FisEntry {
  char name[16];  // NUL-terminated, unless flash holds 16 characters
  uint32_t flash_base;
  uint32_t mem_base;
  uint32_t size;
  uint32_t entry_point;
  uint32_t data_length;
  unsigned char reserved[212];
  uint32_t desc_cksum;
  uint32_t file_cksum;
};
static_assert(sizeof(FisEntry) == 256, "a flash directory record is 256 bytes");

// The record's values in host order, and its name (at most 16 characters).
inline uint32_t FisFlashBase(const FisEntry& entry) {
  return be32toh(entry.flash_base);
}
inline uint32_t FisSize(const FisEntry& entry) {
  return be32toh(entry.size);
}
inline uint32_t FisDataLength(const FisEntry& entry) {
  return be32toh(entry.data_length);
}
inline std::string_view FisName(const FisEntry& entry) {
  return std::string_view(entry.name, strnlen(entry.name, sizeof entry.name));
}

// The request that rewrites one directory entry, native byte order.
struct FisEntryUpdate {
  char name[16];  // NUL-padded, at most 15 characters
  uint32_t flash_base;
  uint32_t size;
  uint32_t data_length;
};
static_assert(sizeof(FisEntryUpdate) == 28, "the directory entry request is 28 bytes");

// A partition name and its device path; tables end with a pair of two NULLs.
struct PartitionDevice {
  const char* name;
  const char* device;
};

// The layouts of the junior (6 partitions) and standard (8 partitions) models.
extern const PartitionDevice kJuniorPartitionDevices[7];
extern const PartitionDevice kStandardPartitionDevices[9];
// The active table, a copy of one of the above installed by the update flow.
extern PartitionDevice gPartitionDevices[9];
// The device of the flash directory partition of the active layout.
extern char gszDevMtdPartition[16];

// MEMGETINFO of a device into `pInfo` (`cbInfo` at least 32 bytes).
int VEMOMTDGetDeviceInfo(const char* szDevice, mtd_info_user* pInfo, int cbInfo);

// Reads the flash directory from `szDevice`: with a NULL buffer only measures, else
// copies the records into `pBuffer` (`cbBuffer` bytes). Sets `*pcbBytes` to the bytes
// of the records and returns their number; -1 when the directory has no erased
// record before the end of the device or the records do not fit.
int VEMOMTDGetPartitionInfo(const char* szDevice, FisEntry* pBuffer, int cbBuffer, int* pcbBytes);

// Erases the whole partition.
int VEMOMTDErasePartition(const char* szDevice);

// Locks (fLock non-zero) or unlocks the whole partition.
int VEMOMTDILock(const char* szDevice, int fLock);
int VEMOMTDUnlockPartition(const char* szDevice);

// Moves or resizes the device's partition in the kernel's partition map.
int VEMOMTDModifyPartitionSize(const char* szDevice, uint32_t start, uint32_t size);

// Rewrites the flash directory entry named in `pUpdate` (the name is cut to 15
// characters) through the flash directory device `szDevice`.
int VEMOMTDModifyFISEntry(const char* szDevice, const FisEntryUpdate* pUpdate);

// The device path of a partition in the active table (names compare without regard
// to case), or NULL.
const char* SzUPDTGetDeviceByName(const char* szName);

// The index of the first of `count` records named `szName` (without regard to case),
// or -1.
int GetIdxByName(const char* szName, const FisEntry* pEntries, int count);

#endif  // VEMO_UPDATER_MTD_H_
