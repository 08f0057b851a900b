// The migration steps of backup jobs: the folder lists that replace the share lists, and
// the schedules that move from raw crontab lines into the task scheduler, with the new
// task's ID recorded in the job. A job is a section of its kind's job file, the section
// name being the job name; values are written "\t%s=\"%s\"\n". Messages go to syslog at
// LOG_ERR as "updater_lib:<line> ...".
#ifndef VEMO_UPDATER_MIGRATION_BACKUP_BACKUP_STEPS_H_
#define VEMO_UPDATER_MIGRATION_BACKUP_BACKUP_STEPS_H_

#include "core/sz_hash.h"

// The job files.
#define VEMO_LOCAL_BKP_CONF "/etc/vemolocalbkp.conf"
#define VEMO_NET_BKP_CONF "/etc/vemonetbkp.conf"
#define VEMO_S3_BKP_CONF "/etc/vemonetbkps3.conf"
#define VEMO_LUN_BKP_CONF "/usr/vemo/etc/lunbkp/lunbkptask.conf"

// Kinds of backup jobs.
enum VEMOBackupKind {
  VEMO_BKP_LOCAL = 0,
  VEMO_BKP_NET = 1,
  VEMO_BKP_S3 = 2,
  VEMO_BKP_LUN_LOCAL = 3,
  VEMO_BKP_LUN_NET = 4,
};

// UpdateBkpSharesToFolders on the local, network and S3 job files in that order; the
// first failure stops the step with -1.
int UpdateBkpConf(void);

// Gives every job of the job file `szFile` (an appliance path; a missing file is done)
// "bkp_folders" made from its "bkp_shares" ("photo,video" becomes "/photo:/video") and
// removes "bkp_shares". 0, or -1 when a job has neither key or its folder list would
// reach 4094 characters (the jobs before it stay rewritten).
int UpdateBkpSharesToFolders(const char* szFile);

// UpdateBackupSchedTask for every job of the four job files. Always 0 once the files
// were walked; -1 when the section list cannot be allocated.
int UpdateBackupSchedTasks(void);

// Moves the crontab line of the job's command `szCronCmd`, as older builds wrote it (the
// job name unescaped), into a new scheduled task of the job kind `kind` that runs `szCmd`,
// and sets the section's "schedule_id" to the task's ID, or to "-1" when the job has no
// crontab line; LUN jobs also get "dest_type". 0, or -1 when the task or "schedule_id"
// could not be written.
int UpdateBackupSchedTask(const char* szCronCmd, const char* szCmd, const char* szFile,
                          const char* szSection, int kind);

// UpdateBackupTaskCmd on the four job files with their tools. Always 0.
int UpdateBackupSchedSetting(void);

// Gives the stored task of every job of `szFile` with a "schedule_id" of 1 or more the
// command made with `szFormat` from `szTool` and the job name, and lets it run beside
// other tasks and itself. 0, or -1 when a task cannot be allocated or loaded.
int UpdateBackupTaskCmd(const char* szFile, const char* szTool, const char* szFormat);

// Reads the LUN backup job `szJob` into *ppHash under the LUN backup lock (held shared).
// Returns the number of its values (0 when there is no such job), or -1 (0x0D00, 0x0400,
// or the read's code). May move the hash.
int VEMOLunBkpTaskGet(const char* szJob, VEMO_SZ_HASH** ppHash);

#endif  // VEMO_UPDATER_MIGRATION_BACKUP_BACKUP_STEPS_H_
