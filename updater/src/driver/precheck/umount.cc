#include <string>

#include "core/proc.h"
#include "platform/env.h"
#include "updater/precheck.h"

int UPDTUmount(const char* szMountPath) {
  if (szMountPath == nullptr) {
    return -1;
  }
  const std::string mount_path = vemo::platform::Env::Current()->Resolve(szMountPath);
  return VLIBCExec("/bin/umount", "-f", mount_path.c_str(), nullptr, nullptr);
}
