/*
 * Walks the jobs of one job file. For each job already linked to a scheduler task, it loads that
 * task, sets its command from the format, tool and job name, lets it run beside other tasks, and
 * saves it.
 */
#include <cstdlib>

#include "core/container_handle.h"
#include "core/log.h"
#include "core/section.h"
#include "migration/backup/backup_jobs.h"
#include "migration/backup/backup_steps.h"
#include "schedule/task_handle.h"

namespace {
constexpr char kSource[] = "updater_lib";
}  // namespace

int UpdateBackupTaskCmd(const char* szFile, const char* szTool, const char* szFormat) {
  vemo::core::SzList names(VLIBCSzListAlloc(1024));
  if (!names) {
    vemo::Log(LOG_ERR, "%s:%d Out of memory.", kSource, __LINE__);
    return -1;
  }
  const int count = VLIBCFileEnumSection(szFile, names.ref());
  for (int i = 0; i < count; ++i) {
    const char* job = VLIBCSzListGet(names.get(), i);
    char szId[32] = {};
    if (VLIBCFileGetSectionValue(szFile, job, "schedule_id", szId, sizeof szId) != 0) {
      continue;
    }
    // strtol gives 0 for text that is not a number, so such values are skipped below, as is the
    // "-1" written for jobs that had no crontab line.
    const long id = std::strtol(szId, nullptr, 10);
    if (id < 1) {
      continue;
    }
    vemo::schedule::TaskHandle task(VEMOSchedTaskAlloc());
    if (!task) {
      vemo::Log(LOG_ERR, "%s:%d Failed to malloc task", kSource, __LINE__);
      // An allocation or load failure stops the walk with -1, and the tasks of earlier jobs stay
      // saved.
      return -1;
    }
    if (VEMOSchedTaskLoad(id, task.get()) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Failed to load schedule.", kSource, __LINE__);
      return -1;
    }
    VEMOSchedTaskSetCmd(task.get(), vemo::updater::BackupJobCommand(szFormat, szTool, job).c_str());
    VEMOSchedTaskSetCanRunAppSameTime(task.get(), 1);
    VEMOSchedTaskSetCanRunTaskSameTime(task.get(), 1);
    // A failed save is only logged, and the remaining jobs are still handled.
    if (VEMOSchedTaskSave(task.get()) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Save task failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
                VEMO_ERROR_ARGS);
    }
  }
  return 0;
}
