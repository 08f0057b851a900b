// The schedule back-ends: the registry of back-ends that carry out the task operations,
// and the two back-ends of the system. `vemoschedule` (number -2) keeps ordinary tasks in
// the task store and writes one crontab line per enabled task; `vemoautopower` (number
// -3) presents the power schedule's entries as tasks whose IDs encode their values,
// programs the power-on entries into the hardware and writes the power-off entries as
// crontab lines.
//
// Store, crontab and power schedule changes each hold their file's advisory lock across
// the whole read-modify-write, so that concurrent processes lose no change: the lock file
// beside the file ("/tmp/scheduled_tasks.lock" for the task store, beside its working
// copy; "/etc/power_sched.conf.lock"; "/etc/crontab.lock"), taken in that order.
#ifndef VEMO_SCHEDULE_BACKEND_H_
#define VEMO_SCHEDULE_BACKEND_H_

#include "schedule/power.h"
#include "schedule/task.h"

#define VEMO_SCHED_BACKEND_MAX 16

// Run status codes of a back-end's run operation.
#define VEMO_SCHED_RUN_OK 3           // exit status 0, or nothing to run
#define VEMO_SCHED_RUN_NOT_STARTED 4  // the command could not be started
#define VEMO_SCHED_RUN_SIGNALED 6     // ended by a signal; comment: its number
#define VEMO_SCHED_RUN_FAILED 7       // non-zero exit status; comment: the status

// The command of the crontab lines of power-off entries, and of running them.
#define VEMO_POWEROFF_CHECK "/usr/vemo/bin/vemo_poweroff_feasible_check"

// A filter of the list operations: non-zero keeps the record.
typedef int (*VEMO_SCHED_FILTER)(const VEMO_SCHED_TASK* pTask);

typedef struct {
  int number;        // the `Backend` value that selects this back-end
  const char* name;  // "vemoschedule" or "vemoautopower"
  int (*sync)(void);
  int (*create)(PVEMO_SCHED_TASK pTask);
  int (*edit)(PVEMO_SCHED_TASK pTask);
  int (*remove)(long id);  // 1 removed, 0 not found, -1
  int (*get_default)(PVEMO_SCHED_TASK pTask);
  int (*owns_id)(long id);                            // may be NULL: then asked about every ID
  int (*get_by_id)(long id, PVEMO_SCHED_TASK pTask);  // 1 found, 0 not found, -1
  int (*run)(PVEMO_SCHED_TASK pTask, int* pStatus, char* szComment, int cbComment);
  int (*list)(PVEMO_SCHED_TASK* ppList, VEMO_SCHED_FILTER filter);  // count or -1
} VEMO_SCHED_BACKEND;

// Registers the built-in back-ends once per process; a failed initialisation leaves the
// registry empty and the next call tries again. 0 or -1.
int VEMOSchedBackendInit(void);
// The registered back-ends (after VEMOSchedBackendInit) and their number.
const VEMO_SCHED_BACKEND* VEMOSchedBackendGet(int index);
int VEMOSchedBackendCount(void);

// The `vemoschedule` back-end.

// Fills the back-end record; the name must be "vemoschedule". 0 or -1.
int vemoschedule_init(const char* szName, VEMO_SCHED_BACKEND* pBackend);
// Rewrites the crontab lines of the enabled ordinary tasks (lines holding
// "/tmp/vemoschedtask"); other lines stay in order. Then makes cron reload. 0 or -1.
int vemoschedule_sync(void);
// Gives the task the next free ID (and "Task <ID>" when it has no name), stores it and
// synchronises the crontab. 0 or -1.
int vemoschedule_create(PVEMO_SCHED_TASK pTask);
// Stores the task under its ID and synchronises the crontab. 0 or -1.
int vemoschedule_edit(PVEMO_SCHED_TASK pTask);
// Removes a stored task: 1 removed (crontab synchronised), 0 not stored, -1.
int vemoschedule_remove(long id);
// Runs the task's command through the shell and reports how it ended (status 3, 4, 6 or
// 7, comment cut to 3 characters and to `cbComment`). 0, or -1 with 0x0D00.
int vemoschedule_run(PVEMO_SCHED_TASK pTask, int* pStatus, char* szComment, int cbComment);
// Appends every stored task that the filter (may be NULL) keeps, with its next trigger
// time, to the list; sections that cannot be read or converted are logged and skipped.
// The count appended, or -1.
int vemoschedule_list_get(PVEMO_SCHED_TASK* ppList, VEMO_SCHED_FILTER filter);
// Reads the stored task `id`: 1 found, 0 not stored, -1 (also for a damaged section).
int vemoschedule_get_by_id(long id, PVEMO_SCHED_TASK pTask);
// Writes the task under `id`, or removes `id` when the task is NULL: 1 changed, 0
// nothing to remove, -1. The persistent and the working copy are replaced by rename.
int vemoschedule_set_by_id(long id, const VEMO_SCHED_TASK* pTask);
// The ID the next new task receives: the lowest free ID from 1, counting every section
// of the store, readable or not. 0 or -1.
int vemoschedule_next_id_get(long* pId);
// Fills the record with the defaults of an ordinary task, named after the next ID.
int vemoschedule_get_default(PVEMO_SCHED_TASK pTask);
// The crontab line of an enabled task (without its line break) into `szLine`: 1
// written, 0 for a task that can never run (a run hour above 23 or minute above 59, a
// weekly task without a weekday, a once or yearly task without day or month, a monthly
// one without day; logged), -1 with 0x0100. Repeats past hour 23 are left out.
int vemoschedule_to_cronline(const VEMO_SCHED_TASK* pTask, char* szLine, int cbLine);

// The `vemoautopower` back-end. A power entry's task ID is minute + 100 x hour +
// 10 000 x mask + 10 000 000 x enabled + 60 000 000 (power-on) or 80 000 000 (power-off).

// Fills the back-end record; the name must be "vemoautopower". 0 or -1.
int vemoautopower_init(const char* szName, VEMO_SCHED_BACKEND* pBackend);
// Programs the power-on entries into the hardware and rewrites the power-off crontab
// lines. 0 or -1.
int vemoautopower_sync(void);
// Stores a new entry of the kind named by `AppArgs` ("poweron" or "poweroff"), gives the
// task its power ID and synchronises. 0 or -1.
int vemoautopower_create(PVEMO_SCHED_TASK pTask);
// Replaces the entry of the task's ID and synchronises. 0 or -1.
int vemoautopower_edit(PVEMO_SCHED_TASK pTask);
// Removes the entry of the ID: 1 removed (synchronised), 0 not found, -1.
int vemoautopower_remove(long id);
// Power-on tasks report status 3; power-off tasks run the power-off check as
// vemoschedule_run runs a command. 0 or -1.
int vemoautopower_run(PVEMO_SCHED_TASK pTask, int* pStatus, char* szComment, int cbComment);
// Appends the power-off entries from last to first, then the power-on entries likewise.
// The count appended, or -1.
int vemoautopower_list_get(PVEMO_SCHED_TASK* ppList, VEMO_SCHED_FILTER filter);
// Reads the entry of a power ID: 1 found, 0 not a power ID or not present, -1.
int vemoautopower_get_by_id(long id, PVEMO_SCHED_TASK pTask);
// Writes (replacing or appending) or with a NULL task removes the entry of a power ID:
// 1 when the file changed, 0 for an ID that is not a power ID or an entry not present,
// -1.
int vemoautopower_set_by_id(long id, const VEMO_SCHED_TASK* pTask);
// Fills the record with the defaults of a power task. 0 or -1.
int vemoautopower_get_default(PVEMO_SCHED_TASK pTask);
// Non-zero exactly for power IDs.
int vemoautopower_owns_id(long id);

#endif  // VEMO_SCHEDULE_BACKEND_H_
