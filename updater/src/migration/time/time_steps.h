// The migration steps of the appliance's clock settings: the configured time zone applied
// again at every boot, the time-synchronisation switches renamed, and the NTP daemon's
// configuration cleaned of what this build writes elsewhere. Each is a row of the step
// tables: no arguments, 0 on success, -1 on failure. Messages go to syslog at LOG_ERR as
// "updater_lib:<line> ...".
#ifndef VEMO_UPDATER_MIGRATION_TIME_TIME_STEPS_H_
#define VEMO_UPDATER_MIGRATION_TIME_TIME_STEPS_H_

// Applies the configured time zone again. -1 when it cannot be read or applied.
int UpdateTimeZoneConf(void);

// Renames the settings key "run_ntpdate" to "run_ntpd"; a missing key is only logged.
// The old key is removed only after the new one was set. -1 when either failed.
int UpdateNtpToNtpd(void);

// Renames "run_ntpd" to "run_ntp_client" (a missing key is only logged; the old key is
// removed only after the new one was set) and sets "run_ntp_server" to "no". -1 when a
// key could not be written.
int UpdateNtpdToNtpClient(void);

// Removes the "/usr/sbin/ntpdate" crontab line, and from "/etc/ntp.conf" the log file,
// fudge and drift file lines, every server line but the preferred one (which is put at the
// end with "prefer") and the pool include file. Always 0.
int UpdateNtpConf(void);

#endif  // VEMO_UPDATER_MIGRATION_TIME_TIME_STEPS_H_
