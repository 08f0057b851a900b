// The migration steps that move the schedules of SMART disk tests and of the automatic
// power-off, which older builds kept in a private file and as raw crontab lines, into the
// task scheduler. Each is a row of the step tables: no arguments, 0 on success, -1 on
// failure. Messages go to syslog at LOG_ERR as "updater_lib:<line> ...".
#ifndef VEMO_UPDATER_MIGRATION_TASKS_TASK_STEPS_H_
#define VEMO_UPDATER_MIGRATION_TASKS_TASK_STEPS_H_

#define VEMO_SMART_TASKS_FILE "/usr/vemo/etc/smarttasks.info"

// Turns every line of "/usr/vemo/etc/smarttasks.info" into a scheduled SMART test and
// removes the old "/usr/vemo/bin/smartctl" crontab lines; lines that do not scan are
// dropped. Once every line was converted the file is deleted; otherwise it keeps exactly
// the lines not converted, for the next boot, and the result is -1: lines whose hour or
// minute is no time of day (logged), and when a task cannot be saved, the lines from
// there on (the smartctl lines then stay too). A missing file is nothing to convert; one
// that cannot be read stays as it is (logged, -1).
int UpdateSmartTasks(void);

// Replaces the command of every "/sbin/poweroff" crontab line by the power-off
// feasibility check, keeping its days and times, without making cron reload. -1 when
// the crontab cannot be read or changed.
int UpdatePowerOffTask(void);

#endif  // VEMO_UPDATER_MIGRATION_TASKS_TASK_STEPS_H_
