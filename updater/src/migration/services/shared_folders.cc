/*
 * Reads and edits the share list. ShareEnum adds every section name to the caller's list and
 * treats a missing file as holding none. ShareRecycleBinEnable switches on one share's recycle
 * bin: "home" through a settings key, any other share through its own section.
 */
#include "migration/services/shared_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/container_handle.h"
#include "core/key_value.h"
#include "core/section.h"
#include "platform/files.h"
#include "platform/path.h"

namespace vemo::updater {
namespace {

constexpr char kShareConf[] = "/usr/vemo/etc/share.conf";
constexpr char kShareFormat[] = "\t%s=\"%s\"\n";
constexpr char kHomeShare[] = "home";

}  // namespace

int ShareEnum(VEMO_SZ_LIST** ppList) {
  struct stat st;
  // A missing share list leaves the list unchanged and returns its current count. Any other stat
  // failure still goes on to VLIBCFileEnumSection.
  if (platform::StatFile(platform::Path::Appliance(kShareConf), &st) != 0 && errno == ENOENT) {
    return (*ppList)->nItem;
  }
  return VLIBCFileEnumSection(kShareConf, ppList);
}

int ShareRecycleBinEnable(const char* szName) {
  if (std::strcmp(szName, kHomeShare) == 0) {
    return VLIBCINFOSetKeyValue("enable_homeshare_recyclebin", "yes");
  }
  core::SzHash record(VLIBCSzHashAlloc(1024));
  if (!record || VLIBCFileGetSection(kShareConf, szName, record.ref()) < 0 ||
      VLIBCSzHashSetValue(record.ref(), "recyclebin", "yes") < 0 ||
      VLIBCFileSetSection(kShareConf, szName, nullptr, record.get(), kShareFormat) != 1) {
    return -1;
  }
  return 0;
}

}  // namespace vemo::updater
