/*
 * Mounts the device at a folder under the appliance root, creating the folder first with mkdir -p.
 * It returns 0 when that device is already mounted there, otherwise mount's exit status.
 */
#include <cstring>
#include <string>

#include "core/log.h"
#include "core/proc.h"
#include "platform/path.h"
#include "updater/precheck.h"

namespace {
constexpr char kSource[] = "updater";
}  // namespace

int UPDTMountRoot(const char* szDevPath, const char* szMountPath) {
  if (szDevPath == nullptr || szMountPath == nullptr) {
    return -1;
  }
  const std::string mount_path = vemo::platform::Path::Appliance(szMountPath).str();
  // The folder must exist before mount can use it; a failure returns mkdir's status.
  int status = VLIBCExec("/bin/mkdir", "-p", mount_path.c_str(), nullptr, nullptr);
  if (status != 0) {
    vemo::Log(LOG_ERR, "%s:%d fail to make directory :%s", kSource, __LINE__, mount_path.c_str());
    return status;
  }
  VEMO_FS_INFO info;
  // The table lookup uses szMountPath as given, not the appliance-mapped path. Only the same
  // device counts as already mounted.
  if (VEMOFsInfoGet(szMountPath, &info) > 0 && std::strcmp(info.szDevPath, szDevPath) == 0) {
    vemo::Log(LOG_ERR, "%s:%d already mounted. dev=%s, path=%s", kSource, __LINE__, szDevPath,
              mount_path.c_str());
    return 0;
  }
  const std::string dev_path = vemo::platform::Path::Appliance(szDevPath).str();
  status = VLIBCExec("/bin/mount", dev_path.c_str(), mount_path.c_str(), nullptr, nullptr);
  if (status != 0) {
    vemo::Log(LOG_ERR, "%s:%d mount root partition failed. devPath=%s, path=%s", kSource, __LINE__,
              dev_path.c_str(), mount_path.c_str());
  }
  return status;
}
