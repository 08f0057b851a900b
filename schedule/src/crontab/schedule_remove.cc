/*
 * Removes a command's crontab line and then signals the cron daemon to reload.
 */
#include "crontab/schedule_line.h"
#include "schedule/crontab.h"

int VEMOScheduleRemove(const char* szCommand) {
  return vemo::schedule::RemoveScheduleLine(szCommand, 1, "VEMOScheduleRemove");
}
