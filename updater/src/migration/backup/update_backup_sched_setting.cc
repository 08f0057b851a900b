/*
 * Points the stored scheduler task of every backup job, in all four job files, at the job's
 * current command, and logs which kind of backup failed.
 */
#include "core/log.h"
#include "migration/backup/backup_jobs.h"
#include "migration/backup/backup_steps.h"

namespace {
constexpr char kSource[] = "updater_lib";
}  // namespace

int UpdateBackupSchedSetting(void) {
  using vemo::updater::BackupJobFile;
  const struct {
    const BackupJobFile& jobs;
    const char* failure;
  } kFiles[] = {
      {vemo::updater::kLocalBackupJobs, "%s:%d UpdateBackupSchedSetting() failed, local backup."},
      {vemo::updater::kNetBackupJobs, "%s:%d UpdateBackupSchedSetting() failed, network backup."},
      {vemo::updater::kS3BackupJobs, "%s:%d UpdateBackupSchedSetting() failed, s3 backup"},
      {vemo::updater::kLunBackupJobs, "%s:%d UpdateBackupSchedSetting() failed, lun backup"},
  };
  // A failing file is only logged and the loop goes on to the next one, so the step returns 0 even
  // when every file fails.
  for (const auto& f : kFiles) {
    if (UpdateBackupTaskCmd(f.jobs.file, f.jobs.tool, f.jobs.format) < 0) {
      vemo::Log(LOG_ERR, f.failure, kSource, __LINE__);
    }
  }
  return 0;
}
