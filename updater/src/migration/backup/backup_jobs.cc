/*
 * Defines the four kinds of backup job, each with its config file, tool path and command format.
 * It builds a job's command by formatting the tool and job name through VLIBCStrFormat.
 * BackupJobCommand escapes the name first, while CrontabBackupJobCommand leaves it unchanged so
 * that it matches crontab lines that hold the unescaped name.
 */
#include "migration/backup/backup_jobs.h"

#include <memory>

#include "core/str.h"
#include "migration/backup/backup_steps.h"
#include "migration/tasks/shell_text.h"

namespace vemo::updater {

const BackupJobFile kLocalBackupJobs = {VEMO_LOCAL_BKP_CONF, "/usr/vemo/bin/vemolocalbkp",
                                        "%s -a \"%s\""};
const BackupJobFile kNetBackupJobs = {VEMO_NET_BKP_CONF, "/usr/vemo/bin/vemonetbkp",
                                      "%s -a \"%s\""};
const BackupJobFile kS3BackupJobs = {VEMO_S3_BKP_CONF, "/usr/vemo/bin/vemonetbkps3",
                                     "%s --s3add \"%s\""};
const BackupJobFile kLunBackupJobs = {VEMO_LUN_BKP_CONF, "/usr/vemo/bin/vemolunbkp",
                                      "%s --eq \"%s\""};

namespace {

std::string Format(const char* format, const char* tool, const char* name) {
  // The unique_ptr passes the formatted string to VLIBCStrFree on every path, and a null result
  // becomes an empty command.
  const std::unique_ptr<char, void (*)(char*)> command(VLIBCStrFormat(format, tool, name),
                                                       VLIBCStrFree);
  return command ? command.get() : "";
}

}  // namespace

std::string BackupJobCommand(const char* format, const char* tool, const char* job) {
  // The format itself supplies the double quotes around the name, and DoubleQuotedText escapes its
  // contents.
  return Format(format, tool, DoubleQuotedText(job).c_str());
}

std::string CrontabBackupJobCommand(const char* format, const char* tool, const char* job) {
  return Format(format, tool, job);
}

}  // namespace vemo::updater
