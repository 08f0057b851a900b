#include <utility>

#include "core/container_handle.h"
#include "core/log.h"
#include "core/section.h"
#include "migration/backup/backup_jobs.h"
#include "migration/backup/backup_steps.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr int kListSize = 1024;

// The kind of the LUN job `job`: a network job when it names a server or an address.
// False when its settings cannot be read.
bool LunJobKind(const char* job, int* kind) {
  vemo::core::SzHash values(VLIBCSzHashAlloc(kListSize));
  if (!values || VEMOLunBkpTaskGet(job, values.ref()) < 1) {
    vemo::Log(LOG_ERR, "%s:%d Failed to get task config, task = %s", kSource, __LINE__, job);
    return false;
  }
  const char* server = VLIBCSzHashGetValue(values.get(), "bkp_server");
  const char* ip = VLIBCSzHashGetValue(values.get(), "bkp_ip");
  const bool network = (server != nullptr && server[0] != '\0') || (ip != nullptr && ip[0] != '\0');
  *kind = network ? VEMO_BKP_LUN_NET : VEMO_BKP_LUN_LOCAL;
  return true;
}

}  // namespace

int UpdateBackupSchedTasks(void) {
  using vemo::updater::BackupJobFile;
  const std::pair<const BackupJobFile*, int> kFiles[] = {
      {&vemo::updater::kLocalBackupJobs, VEMO_BKP_LOCAL},
      {&vemo::updater::kNetBackupJobs, VEMO_BKP_NET},
      {&vemo::updater::kS3BackupJobs, VEMO_BKP_S3},
      {&vemo::updater::kLunBackupJobs, VEMO_BKP_LUN_LOCAL},
  };
  for (const auto& [jobs, file_kind] : kFiles) {
    vemo::core::SzList names(VLIBCSzListAlloc(kListSize));
    if (!names) {
      return -1;
    }
    const int count = VLIBCFileEnumSection(jobs->file, names.ref());
    for (int i = 0; i < count; ++i) {
      const char* job = VLIBCSzListGet(names.get(), i);
      int kind = file_kind;
      if (jobs == &vemo::updater::kLunBackupJobs && !LunJobKind(job, &kind)) {
        continue;
      }
      // Older builds wrote the name into the crontab as it stands; the task gets it escaped.
      UpdateBackupSchedTask(
          vemo::updater::CrontabBackupJobCommand(jobs->format, jobs->tool, job).c_str(),
          vemo::updater::BackupJobCommand(jobs->format, jobs->tool, job).c_str(), jobs->file, job,
          kind);
    }
  }
  return 0;
}
