/*
 * Sends SIGHUP to the process whose pid is in the cron daemon's pid file, and returns 0 without
 * signalling unless that file exists.
 */
#include "crontab/crond_signal.h"

#include <csignal>

#include "core/file_status.h"
#include "core/proc.h"
#include "schedule/crontab.h"

namespace vemo::schedule {

int HupCrond() {
  if (VLIBCFileExist(VEMO_CROND_PID_FILE) != 1) {
    return 0;
  }
  return VLIBCProcSignalByPidFile(VEMO_CROND_PID_FILE, SIGHUP);
}

}  // namespace vemo::schedule
