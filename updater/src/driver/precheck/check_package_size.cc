/*
 * Decides whether the patch in the current folder may be installed, giving an exit code.
 * CheckPackageSize calls RunChecks, which stops at the first failing check. The checks run in this
 * order: read the patch version, check system partition size, check the installed system can
 * upgrade to it, match the model's unique id, and check data volume room. A network install then
 * mounts the system partition at /tmpRoot and repeats the upgradability check against the system
 * found there. After RunChecks returns, CheckPackageSize unmounts /tmpRoot whichever path was
 * taken. Failures meant for the user also leave a sentence through UPDTSetExtraMessage.
 */
#include <strings.h>

#include <cstdio>

#include "core/container_handle.h"
#include "core/error.h"
#include "core/log.h"
#include "driver/version/version_keys.h"
#include "updater/exit_codes.h"
#include "updater/precheck.h"
#include "updater/status_files.h"

namespace {
constexpr char kSource[] = "updater";
constexpr char kTmpRoot[] = "/tmpRoot";
// Only this many leading characters of the two unique ids are compared, ignoring case.
constexpr size_t kUniqueCompared = 32;

// Walks the read-write "/volume" mount points listed into *ppList: 0 when an internal
// volume has more than `needed` KB free or there is no internal volume, else -1 (with
// the sentence for the user when no volume has room).
int CheckVolumes(VEMO_SZ_LIST** ppList, int64_t needed) {
  const VEMO_FS_PATH_FILTER filter = {"/volume", VEMO_FS_RW};
  if (VEMOFsPathEnum(&filter, ppList) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to enumerate file system path, errno=%d \n", kSource, __LINE__,
              VLIBCErrorCode());
    return -1;
  }
  const int count = (*ppList)->nItem;
  int external = 0;
  bool passed = false;
  // The loop stops at the first internal volume with room. So `external` counts only the volumes
  // visited before that one.
  for (int i = 0; i < count && !passed; ++i) {
    const char* path = VLIBCSzListGet(*ppList, i);
    int number = 0;
    int kind = 0;
    if (VEMOVolumePathParse(path, &number, &kind) != 1 || kind != VEMO_VOLUME_INTERNAL) {
      ++external;
      continue;
    }
    // Available bytes are shifted to KB and must be strictly greater than `needed`. For example,
    // exactly 2048 KB free against 2048 needed fails.
    passed = (VEMOFsAvailSizeGet(path) >> 10) > static_cast<uint64_t>(needed);
  }
  // This holds only when no listed path parsed as an internal volume, including an empty list.
  // Such a system passes without a space check.
  if (external == count) {
    return 0;
  }
  vemo::Log(LOG_ERR, "%s:%d [%s] Find [%d] internal volume, external volume count= [%d]", kSource,
            __LINE__, "CheckPackageSize", count, external);
  if (passed) {
    return 0;
  }
  char sentence[256];
  std::snprintf(sentence, sizeof sentence,
                "Insufficient capacity for update. Please make sure the volume has at least %.2f "
                "MB available.",
                static_cast<double>((needed >> 10) + 1));
  UPDTSetExtraMessage(sentence);
  return -1;
}

// Whether a data volume has room for twice the unpacked packages.
bool VolumeHasRoom(const PatchVersion& patch) {
  const int64_t needed =
      vemo::updater::AddSizes(patch.packageextractsize, patch.packageextractsize);
  vemo::core::SzList list(VLIBCSzListAlloc(1024));
  // A failed list allocation counts as no room.
  const int outcome = list ? CheckVolumes(list.ref(), needed) : -1;
  vemo::Log(LOG_ERR, "%s:%d %s, err=%d", kSource, __LINE__, "CheckPackageSize", outcome);
  return outcome == 0;
}

// The checks in order; the first failure's code, else 0.
int RunChecks(int fNetworkInstall, PatchVersion* pPatch) {
  *pPatch = PatchVersion{};
  int error = kExitSucceeded;
  // Each UPDT check fills `error` with its own code, which is returned unchanged.
  if (UPDTGetPatchVersion(".", pPatch, &error) != 0) {
    return error;
  }
  if (!UPDTCheckSysPartSpace(pPatch->extractsize)) {
    UPDTSetExtraMessage(
        "System volume is insufficient to extract upgrade patch, please backup all files and "
        "restore to factory default.");
    return kExitNoSpace;
  }
  SystemVersion system = {};
  if (UPDTGetSystemVersion("/", &system, &error) != 0 ||
      UPDTCheckUpgradable(&system, pPatch, fNetworkInstall, 0, &error) != 0) {
    return error;
  }
  if (strncasecmp(system.unique, pPatch->unique, kUniqueCompared) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Org Unique = [%s], New Unique=[%s]", kSource, __LINE__, system.unique,
              pPatch->unique);
    return kExitOtherModel;
  }
  if (!VolumeHasRoom(*pPatch)) {
    return kExitNoSpace;
  }
  if (!fNetworkInstall) {
    return kExitSucceeded;
  }
  // The installation environment: the system on the disk, if there is one.
  char device[32];
  if (VEMOSysPartitionPathGet(device, sizeof device) != 0 || UPDTMountRoot(device, kTmpRoot) != 0) {
    vemo::Log(LOG_ERR, "%s:%d fail to mount root partition at %s", kSource, __LINE__, kTmpRoot);
    return kExitMountFailed;
  }
  SystemVersion disk = {};
  if (UPDTGetSystemVersion(kTmpRoot, &disk, &error) != 0) {
    // A disk whose system version cannot be read passes; only a readable one is checked further.
    return kExitSucceeded;
  }
  return UPDTCheckUpgradable(&disk, pPatch, 1, 1, &error) != 0 ? error : kExitSucceeded;
}
}  // namespace

int CheckPackageSize(int fNetworkInstall, PatchVersion* pPatch) {
  if (pPatch == nullptr) {
    vemo::Log(LOG_ERR, "%s:%d bad parameters", kSource, __LINE__);
    // This early return happens before anything is mounted, so there is nothing to unmount.
    return -1;
  }
  const int result = RunChecks(fNetworkInstall, pPatch);
  UPDTUmount(kTmpRoot);
  return result;
}
