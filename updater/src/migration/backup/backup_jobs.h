// The backup job files with their tools and command formats, and the command of a job.
#ifndef VEMO_UPDATER_MIGRATION_BACKUP_BACKUP_JOBS_H_
#define VEMO_UPDATER_MIGRATION_BACKUP_BACKUP_JOBS_H_

#include <string>

namespace vemo::updater {

struct BackupJobFile {
  const char* file;
  const char* tool;
  const char* format;  // the tool, then the job name
};

extern const BackupJobFile kLocalBackupJobs;
extern const BackupJobFile kNetBackupJobs;
extern const BackupJobFile kS3BackupJobs;
extern const BackupJobFile kLunBackupJobs;

// `format` applied to `tool` and the job name `job`; the name stands between double
// quotes, so its '\', '"', '$' and '`' get a backslash and it stays data whatever it holds.
std::string BackupJobCommand(const char* format, const char* tool, const char* job);

// `format` applied to `tool` and the job name `job` as older builds wrote it into the
// crontab: the name as it stands. Only for finding those lines; never run it.
std::string CrontabBackupJobCommand(const char* format, const char* tool, const char* job);

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_MIGRATION_BACKUP_BACKUP_JOBS_H_
