// The disk check flow of the installation environment: may the patch whose VERSION file
// is in the directory given to -d be installed over the system on the disk?
#include <cstdio>

#include "core/log.h"
#include "driver/flow/run_settings.h"
#include "updater/exit_codes.h"
#include "updater/precheck.h"
#include "updater/update_error.h"
#include "updater/version.h"

namespace {

constexpr char kSource[] = "updater";
constexpr char kDiskRoot[] = "/tmpRoot";

// The check with the disk's system partition mounted at kDiskRoot.
int CheckMountedDisk(const RunSettings& settings) {
  SystemVersion system = {};
  int code = kExitSucceeded;
  if (UPDTGetSystemVersion(kDiskRoot, &system, &code) != 0) {
    return kExitSucceeded;  // no installed system on the disk: any patch goes
  }
  PatchVersion patch = {};
  if (UPDTGetPatchVersion(settings.szVolume, &patch, &code) != 0) {
    return code;
  }
  if (UPDTCheckUpgradable(&system, &patch, settings.fNetworkInstall, 1, &code) != 0) {
    return code;
  }
  return kExitSucceeded;
}

}  // namespace

int UPDTDiskCheckFlow(const RunSettings& settings) {
  if (!settings.fNetworkInstall) {
    vemo::Log(LOG_ERR, "%s:%d Bad parameters: is network install: %d", kSource, __LINE__, 0);
    std::fputs(
        "updater: -d checks a disk only in the installation environment (/initrd "
        "exists here)\n",
        stderr);
    return kExitNotInstaller;
  }
  char szDevice[32] = {};
  int result = kExitSucceeded;
  if (VEMOSysPartitionPathGet(szDevice, sizeof szDevice) != 0 ||
      UPDTMountRoot(szDevice, kDiskRoot) != 0) {
    vemo::Log(LOG_ERR, "%s:%d fail to mount root partition at %s", kSource, __LINE__, kDiskRoot);
    result = kExitMountFailed;
  } else {
    result = CheckMountedDisk(settings);
  }
  UPDTUmount(kDiskRoot);
  if (result != 0) {
    const UpdateErrorInfo* info = UPDTUpdateErrorInfo(result);
    std::fprintf(stderr, "updater: the disk check refuses the patch (errno = %d): %s\n", result,
                 info != nullptr ? info->meaning : "unknown error");
  }
  return result;
}
