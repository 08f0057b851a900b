/*
 * Force-unmounts the folder under the appliance root with "/bin/umount -f", returning its exec
 * status, or -1 for a null path.
 */
#include <string>

#include "core/proc.h"
#include "platform/path.h"
#include "updater/precheck.h"

int UPDTUmount(const char* szMountPath) {
  if (szMountPath == nullptr) {
    return -1;
  }
  const std::string mount_path = vemo::platform::Path::Appliance(szMountPath).str();
  return VLIBCExec("/bin/umount", "-f", mount_path.c_str(), nullptr, nullptr);
}
