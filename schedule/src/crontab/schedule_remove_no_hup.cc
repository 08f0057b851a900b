/*
 * Removes a command's crontab line without signalling the cron daemon.
 */
#include "crontab/schedule_line.h"
#include "schedule/crontab.h"

int VEMOScheduleRemoveNoHup(const char* szCommand) {
  return vemo::schedule::RemoveScheduleLine(szCommand, 0, "VEMOScheduleRemoveNoHup");
}
