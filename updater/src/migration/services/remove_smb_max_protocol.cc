/*
 * Deletes "max protocol" from an SMB file's [global] section. It reads the section into a hash,
 * removes the key, and writes the section back as tab-indented key=value lines. An empty [global]
 * counts as success; a missing or unreadable one is an error.
 */
#include <string>

#include "core/container_handle.h"
#include "core/log.h"
#include "core/section.h"
#include "migration/services/service_steps.h"
#include "platform/path.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kGlobal[] = "global";
constexpr char kMaxProtocol[] = "max protocol";

// Whether the file has a section of that name, even one without entries.
bool HasSection(const char* path, const char* name) {
  // When the entry count is 0, listing the section names tells an empty [global] apart from one
  // that could not be found.
  vemo::core::SzList names(VLIBCSzListAlloc(1024));
  return names && VLIBCFileEnumSection(path, names.ref()) >= 0 &&
         VLIBCSzListFind(names.get(), name) >= 0;
}

}  // namespace

int RemoveSmbMaxProtocol(const char* szPath) {
  // Messages show the file actually used.
  const vemo::platform::Path path = vemo::platform::Path::Appliance(szPath);
  vemo::core::SzHash global(VLIBCSzHashAlloc(1024));
  if (!global) {
    vemo::Log(LOG_ERR, "%s:%d Failed to alloc hash, (%m)" VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  const int entries = VLIBCFileGetSection(szPath, kGlobal, global.ref());
  if (entries == 0 && HasSection(szPath, kGlobal)) {
    return 0;  // an empty [global] sets no ceiling
  }
  if (entries <= 0) {
    vemo::Log(LOG_ERR, "%s:%d VLIBCFileGetSection(%s, %s) fail (%m)" VEMO_ERROR_FORMAT, kSource,
              __LINE__, path.c_str(), kGlobal, VEMO_ERROR_ARGS);
    return -1;
  }
  // Without the key there is nothing to change, so the file is not rewritten.
  if (VLIBCSzHashGetValue(global.get(), kMaxProtocol) == nullptr) {
    return 0;
  }
  if (VLIBCSzHashRemoveKey(global.get(), kMaxProtocol) == nullptr) {
    vemo::Log(LOG_ERR, "%s:%d Fail to VLIBCSzHashRemoveKey(%s) for [%s = %s]" VEMO_ERROR_FORMAT,
              kSource, __LINE__, kMaxProtocol, "smb2", path.c_str(), VEMO_ERROR_ARGS);
    return -1;
  }
  // Only a return of exactly 1 counts as written; any other value is an error.
  if (VLIBCFileSetSection(szPath, kGlobal, nullptr, global.get(), "\t%s=%s\n") != 1) {
    vemo::Log(LOG_ERR, "%s:%d VLIBCFileSetSection(%s, %s) fail (%m)" VEMO_ERROR_FORMAT, kSource,
              __LINE__, path.c_str(), kGlobal, VEMO_ERROR_ARGS);
    return -1;
  }
  return 0;
}
