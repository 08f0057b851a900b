// Making the cron daemon reload "/etc/crontab": SIGHUP to the pid in
// "/var/run/crond.pid" when that file exists.
#ifndef VEMO_SCHEDULE_CRONTAB_CROND_SIGNAL_H_
#define VEMO_SCHEDULE_CRONTAB_CROND_SIGNAL_H_

namespace vemo::schedule {

// 0 when the daemon was signalled or has no pid file, else -1 (the caller logs it; the
// daemon then reads the crontab at its next check).
int HupCrond();

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_CRONTAB_CROND_SIGNAL_H_
