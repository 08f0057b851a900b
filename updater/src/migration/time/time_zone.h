// The appliance's time zone and the NTP daemon's configuration file.
//
// The configured zone is the settings key "timezone", the name of a zone file under
// "/usr/share/zoneinfo/Timezone/". Setting it copies that file to "/etc/localtime",
// writes the zone's short form to "/etc/TZ" and the zone to "/etc/sysconfig/clock", each
// through a temporary file beside it and a rename, then re-reads the time zone and hands
// it to the kernel. Both zone operations hold the settings lock. Messages go to syslog at
// LOG_ERR as "<function>(<line>): ...".
#ifndef VEMO_UPDATER_MIGRATION_TIME_TIME_ZONE_H_
#define VEMO_UPDATER_MIGRATION_TIME_TIME_ZONE_H_

#define VEMO_ZONE_DIR "/usr/share/zoneinfo/Timezone/"
#define VEMO_ZONE_LIST "/usr/share/zoneinfo/Timezone/tzlist"
#define VEMO_LOCALTIME "/etc/localtime"
#define VEMO_TZ_FILE "/etc/TZ"
#define VEMO_CLOCK_FILE "/etc/sysconfig/clock"
#define VEMO_NTP_CONF "/etc/ntp.conf"

// Copies the configured zone into `szBuf` of `cbBuf` bytes and stores its length plus one
// in *pcbNeeded. A NULL buffer with size 0 only reports the length. Returns 0, or -1 with
// 0x0100 (the buffer is too small; *pcbNeeded holds the size it needs), 0x0400 (the
// settings lock was not obtained), 0x0500 (it could not be released), 0x0D00, or the
// read's code (0x2000 when no zone is configured).
int VEMOZoneGet(char* szBuf, int cbBuf, int* pcbNeeded);

// Makes `szZone` the appliance's time zone and the configured one. The zone file must be
// a regular file under the zone directory: a name with ".." or a leading "/" is refused.
// Returns 1, or -1 with 0x0D00 (no zone, a refused name, no such zone file), 0x0400 (the
// settings lock) or the code of the failed copy or clock file write; "/etc/sysconfig/clock"
// is then as it was.
int VEMOZoneSet(const char* szZone);

// Edits "/etc/ntp.conf": with a NULL `szLine` deletes the first line containing `szWord`
// (none is success); otherwise replaces that line by `szLine`, or appends `szLine` when
// there is none. Returns 0, or -1 with the line edit's code.
int VEMONtpConfUpdate(const char* szWord, const char* szLine);

#endif  // VEMO_UPDATER_MIGRATION_TIME_TIME_ZONE_H_
