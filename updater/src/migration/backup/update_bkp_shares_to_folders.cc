#include <string>

#include "core/container_handle.h"
#include "core/file_status.h"
#include "core/log.h"
#include "core/section.h"
#include "migration/backup/backup_steps.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kEntryFormat[] = "\t%s=\"%s\"\n";
// A folder list must stay below this length.
constexpr size_t kFolderListLimit = 4094;

// Adds "bkp_folders" made from "bkp_shares" to the job's values; false when the job has
// no "bkp_shares" or the list would be too long.
bool AddFolders(vemo::core::SzHash* job) {
  const char* shares = VLIBCSzHashGetValue(job->get(), "bkp_shares");
  if (shares == nullptr) {
    return false;
  }
  std::string folders;
  if (shares[0] != '\0') {
    folders = "/";
    for (const char* c = shares; *c != '\0'; ++c) {
      folders += *c == ',' ? std::string(":/") : std::string(1, *c);
    }
  }
  return folders.size() < kFolderListLimit &&
         VLIBCSzHashSetValue(job->ref(), "bkp_folders", folders.c_str()) >= 0;
}

// Rewrites the job `name` with its folder list and without its share list.
bool ConvertJob(const char* szFile, const char* name, vemo::core::SzHash* job) {
  if (VLIBCFileGetSection(szFile, name, job->ref()) < 0) {
    return false;
  }
  if (VLIBCSzHashGetValue(job->get(), "bkp_folders") == nullptr && !AddFolders(job)) {
    return false;
  }
  VLIBCSzHashRemoveKey(job->get(), "bkp_shares");
  const bool written = VLIBCFileSetSection(szFile, name, nullptr, job->get(), kEntryFormat) >= 0;
  VLIBCSzHashRemoveAll(job->get());
  return written;
}

}  // namespace

int UpdateBkpSharesToFolders(const char* szFile) {
  if (!VLIBCFileExist(szFile)) {
    return 0;
  }
  vemo::core::SzHash job(VLIBCSzHashAlloc(1024));
  vemo::core::SzList names(VLIBCSzListAlloc(1024));
  if (!job || !names) {
    vemo::Log(LOG_ERR, "%s:%d Out of memory", kSource, __LINE__);
    return -1;
  }
  const int count = VLIBCFileEnumSection(szFile, names.ref());
  for (int i = 0; i < count; ++i) {
    if (!ConvertJob(szFile, VLIBCSzListGet(names.get(), i), &job)) {
      vemo::Log(LOG_ERR, "%s:%d Fail to convert bkp_share to bkp_folder in %s", kSource, __LINE__,
                szFile);
      return -1;
    }
  }
  return 0;
}
