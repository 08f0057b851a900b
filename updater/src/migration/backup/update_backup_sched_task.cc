#include <cstdlib>
#include <memory>
#include <string>

#include "core/error.h"
#include "core/log.h"
#include "core/section.h"
#include "migration/backup/backup_steps.h"
#include "migration/tasks/stored_tasks.h"
#include "migration/tasks/week_text.h"
#include "schedule/crontab.h"
#include "schedule/task.h"
#include "schedule/task_handle.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kEntryFormat[] = "\t%s=\"%s\"\n";

struct KindApp {
  const char* app;
  const char* action;
};

KindApp AppOf(int kind) {
  switch (kind) {
    case VEMO_BKP_LOCAL:
      return {"VEMO.VDS.BackupApp.LocalBackup", "#tree:leaf_usbbkp#"};
    case VEMO_BKP_NET:
      return {"VEMO.VDS.BackupApp.NetBackup", "#netbackup:netbkp_subject#"};
    case VEMO_BKP_S3:
      return {"VEMO.VDS.BackupApp.S3Backup", "#netbackup:netbkp_s3_main_subject#"};
    case VEMO_BKP_LUN_LOCAL:
      return {"VEMO.VDS.BackupApp.LUNBackup", "#lunbkp:local_lunbkp#"};
    default:
      return {"VEMO.VDS.BackupApp.LUNBackup", "#lunbkp:net_lunbkp#"};
  }
}

// Stores the job's schedule as a task running `szCmd`, unless an earlier boot, cut before
// it removed the crontab line, stored it already. The task's ID, or -1 after logging a
// failure.
int StoreTask(const char* szCmd, const char* szSection, int kind, const VEMOSCHEDULE& entry) {
  vemo::schedule::TaskHandle task(VEMOSchedTaskAlloc());
  if (!task) {
    vemo::Log(LOG_ERR, "%s:%d Failed to new task. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  PVEMO_SCHED_TASK t = task.get();
  const KindApp app = AppOf(kind);
  VEMOSchedTaskSetID(t, -1);
  VEMOSchedTaskSetCmd(t, szCmd);
  VEMOSchedTaskSetEnabled(t, 1);
  VEMOSchedTaskSetName(t, szSection);
  VEMOSchedTaskSetAppName(t, "#backup:app_name#");
  VEMOSchedTaskSetApp(t, app.app);
  VEMOSchedTaskSetAction(t, app.action);
  VEMOSchedTaskSetWeek(t, vemo::updater::WeekText(entry.wdayMask).c_str());
  VEMOSchedTaskSetTypeWeekly(t);
  VEMOSchedTaskSetRunHour(t, static_cast<unsigned int>(entry.startHour));
  VEMOSchedTaskSetRunMin(t, static_cast<unsigned int>(entry.minute));
  if (entry.endHour > 0) {
    VEMOSchedTaskSetLastWorkHour(t, static_cast<unsigned int>(entry.endHour));
  }
  if (entry.interval > 0) {
    VEMOSchedTaskSetRepeatHour(t, static_cast<unsigned int>(entry.interval));
  }
  VEMOSchedTaskSetCanRunAppSameTime(t, 1);
  VEMOSchedTaskSetCanRunTaskSameTime(t, 1);
  VEMOSchedTaskSetCanRunFromUI(t, 0);
  VEMOSchedTaskSetOwner(t, 0);
  VEMOSchedTaskSetCanEditName(t, 0);
  VEMOSchedTaskSetCanEditOwner(t, 0);
  if (const long stored = vemo::updater::StoredTasks().Take(*t); stored >= 0) {
    return static_cast<int>(stored);
  }
  if (VEMOSchedTaskSave(t) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Save task failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  int id = -1;
  if (VEMOSchedTaskGetID(&id, t) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Get schedule id failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  return id;
}

// Whether the job already names a task of the scheduler: a "schedule_id" above 0, written
// by an earlier conversion of its crontab line.
bool HasScheduledTask(const char* szFile, const char* szSection) {
  char value[32] = {};
  if (VLIBCFileGetSectionValue(szFile, szSection, "schedule_id", value, sizeof value) != 0) {
    return false;
  }
  char* end = nullptr;
  const long id = std::strtol(value, &end, 10);
  return end != value && *end == '\0' && id > 0;
}

}  // namespace

int UpdateBackupSchedTask(const char* szCronCmd, const char* szCmd, const char* szFile,
                          const char* szSection, int kind) {
  long id = -1;
  VEMOSCHEDULE entry = {};
  // The crontab line goes last, once the job names its task: a boot cut before that
  // finds the line again and completes the conversion with the task it stored.
  const bool scheduled = VEMOScheduleGet(szCronCmd, &entry) == 1;
  if (scheduled) {
    id = StoreTask(szCmd, szSection, kind, entry);
    if (id < 0) {
      return -1;
    }
  } else if (HasScheduledTask(szFile, szSection)) {
    // The crontab line was converted by an earlier boot (the row runs at every boot while
    // the installed build is old enough): the job keeps the task it was given.
    return 0;
  }
  const std::string value = std::to_string(id);
  if (VLIBCFileSetSectionValue(szFile, szSection, "schedule_id", value.c_str(), kEntryFormat) !=
      0) {
    vemo::Log(LOG_ERR, "%s:%d VLIBCFileSetSectionValue() failed!! task=[%s], vemoerr=[0x%04X]",
              kSource, __LINE__, szSection, VLIBCErrorCode());
    return -1;
  }
  if (kind == VEMO_BKP_LUN_LOCAL || kind == VEMO_BKP_LUN_NET) {
    const char* dest_type = kind == VEMO_BKP_LUN_LOCAL ? "0" : "1";
    if (VLIBCFileSetSectionValue(szFile, szSection, "dest_type", dest_type, kEntryFormat) != 0) {
      vemo::Log(LOG_ERR, "%s:%d VLIBCFileSetSectionValue() failed!! task=[%s], vemoerr=[0x%04X]",
                kSource, __LINE__, szSection, VLIBCErrorCode());
    }
  }
  if (scheduled && VEMOScheduleRemove(szCronCmd) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to remove [%s] from /etc/crontab " VEMO_ERROR_FORMAT, kSource,
              __LINE__, szCronCmd, VEMO_ERROR_ARGS);
  }
  return 0;
}
