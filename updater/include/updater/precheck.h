// The update's pre-check (may this patch be applied here: versions, model, room on the
// system partition and on a data volume) and the small operations it shares with the
// other steps: mounting the system partition at "/tmpRoot", running shell commands,
// and measuring partitions, volumes and file systems. Paths are appliance paths; the
// mount table is the root's "/proc/mounts", whose paths are compared as they stand.
#ifndef VEMO_UPDATER_PRECHECK_H_
#define VEMO_UPDATER_PRECHECK_H_

#include <cstdint>

#include "core/sz_list.h"
#include "updater/version.h"

// Volume kinds of VEMOVolumePathParse.
#define VEMO_VOLUME_INTERNAL 1  // "/volume<N>"
#define VEMO_VOLUME_X 2         // "/volumeX<N>"
#define VEMO_VOLUME_USB 4       // "/volumeUSB..."
#define VEMO_VOLUME_SATA 8      // "/volumeSATA..."

// Masks of VEMO_FS_PATH_FILTER: mounted read-write, read-only (0: either).
#define VEMO_FS_RW 1
#define VEMO_FS_RO 2

// Which mount points VEMOFsPathEnum lists: those beginning with `szPrefix`, with the
// options `mask` asks for.
struct VEMO_FS_PATH_FILTER {
  const char* szPrefix;
  int mask;
};

// One mount table entry.
struct VEMO_FS_INFO {
  char szDevPath[256];
  char szMountPath[256];
  char szFsType[64];
  char szOptions[256];
};

// The pre-check of the update, run in the patch directory: fills `pPatch` from
// "./VERSION", then checks the system partition, the gate against the running system,
// the model key, a data volume's room and, in the installation environment, the gate
// against the system on the disk. Returns 0, or the failing step's error code (5, 6 to
// 10, 12, 13, 16, 20). Always unmounts "/tmpRoot" before returning.
int CheckPackageSize(int fNetworkInstall, PatchVersion* pPatch);

// 1 when the system partition can hold `extractSizeKB` of unpacked system plus
// 10240 KB, else 0 (logged).
int UPDTCheckSysPartSpace(int64_t extractSizeKB);

// 1 when partition 1 of "/dev/hda", of `sectors` sectors, has one of the two old
// factory sizes and partition 3 starts beyond sector 1333331, so that it can grow to
// 722862 sectors; else 0.
int UPDTIsSysPartResizable(int64_t sectors);

// Asks "/sbin/sfdisk" for partition `n` of `szDisk` ("/dev/" prefix optional): the
// size in 512-byte sectors, with the start sector in *pStart and the partition type in
// *pType; -1 when the query fails or its first line is not "device start end size
// type ...".
int64_t VEMOPartitionGeometryGet(int n, const char* szDisk, uint64_t* pStart, unsigned int* pType);

// Writes the system partition's device ("/dev/md0" on RAID models, else "/dev/sda1")
// into `szDevPath` of `cbDevPath` bytes. 0, or -1 for a NULL buffer or size 0.
int VEMOSysPartitionPathGet(char* szDevPath, int cbDevPath);

// Mounts `szDevPath` at `szMountPath` (made when missing) unless the mount table shows
// it there already. 0 when mounted afterwards, otherwise the failing command's exit
// status (-1 when it could not be run).
int UPDTMountRoot(const char* szDevPath, const char* szMountPath);

// Forced unmount of `szMountPath`; the command's exit status (-1 when it could not be
// run).
int UPDTUmount(const char* szMountPath);

// Pushes onto *ppList the mount point of every mount table entry that passes
// `pFilter` ("aufs" entries never do). 0, or -1 (NULL argument, no mount table, a
// failed push).
int VEMOFsPathEnum(const VEMO_FS_PATH_FILTER* pFilter, VEMO_SZ_LIST** ppList);

// Parses a volume mount point: its kind (VEMO_VOLUME_*) and number. 1, 0 for a path of
// another shape (logged at LOG_DEBUG), -1 for a NULL argument.
int VEMOVolumePathParse(const char* szPath, int* pNumber, int* pKind);

// Bytes available to ordinary users on the file system of `szPath`; 0 when it cannot
// be measured.
uint64_t VEMOFsAvailSizeGet(const char* szPath);

// The mount table entry of the mount point `szMountPath` (the last one when it is
// mounted more than once): 1 when found, 0 when not, -1 for a NULL argument or a
// mount table that cannot be read.
int VEMOFsInfoGet(const char* szMountPath, VEMO_FS_INFO* pInfo);

// Runs `szCommand` with the shell; 0 when it exited with code 0, else -1 (also for a
// NULL command, a shell that cannot be run and a command killed by a signal), logged.
int UPDTExecute(const char* szCommand);

#endif  // VEMO_UPDATER_PRECHECK_H_
