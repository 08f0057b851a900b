// Placing the patch's archives on a data volume for the next boot to install, and
// keeping a copy of the system image files on the system partition for a later system
// migration.
//
// On the volume: "hda1.tgz" unpacked as "VemoUpgrade.tar" or moved unchanged as
// "VemoUpgrade.tar.gz", the directory "packages" as "VemoUpgradePackages" and
// "indexdb.tgz" as "VemoUpgradeIndexdb.tgz". The system image files go to
// "/.vemo/patch" of the system partition, mounted at "/tmpRoot".
#ifndef VEMO_UPDATER_STAGING_H_
#define VEMO_UPDATER_STAGING_H_

#include <cstddef>

#include "updater/version.h"

// Stages the archives of the patch directory `szPatchDir` (a host path) on the volume
// `szVolume` (an appliance path). The system archive is unpacked with `fDecompress`, or
// when the volume has room for the three unpacked sizes of `pPatch` and 10240 KB more,
// and moved otherwise; while unpacking, progress ('C', 0.7 × percent done) is written
// every second, and ('C', 70) once the archive is in place. 0, or -1 after removing
// the staged system archive and packages from the volume. Failed moves of the packages
// and the index database are only logged.
int UPDTStagePatch(const char* szPatchDir, const char* szVolume, const PatchVersion* pPatch,
                   int fDecompress);

// Copies the system patch files from the current directory (the patch directory) into
// "/.vemo/patch" of the system partition, made anew, when it has room. Every failure is
// logged and ends the copy; "/tmpRoot" is unmounted at the end.
void UPDTBackupSystemImage(void);

// Copies the system patch file names "zImage", "rd.bin", "updater" and "VERSION", in
// slots of 64 bytes, into `szBuf` of `cbBuf` bytes and sets *pCount to the number of
// whole slots copied (4 when the buffer holds 256 bytes). 0, or -1 for a NULL buffer,
// NULL count or size 0.
int VEMOSystemPatchFileGet(char* szBuf, size_t cbBuf, int* pCount);

// The size of one slot of VEMOSystemPatchFileGet.
#define VEMO_PATCH_FILE_SLOT 64

#endif  // VEMO_UPDATER_STAGING_H_
