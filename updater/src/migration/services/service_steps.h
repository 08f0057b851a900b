// The migration steps that bring the services' configuration (cron, the web server,
// package start scripts, SNMP, SMB, the mail package, TFTP and the recycle bins) up to
// the layout of this build. Each is a row of the step tables: no arguments, 0 on
// success, -1 on failure. Messages go to syslog at LOG_ERR as "updater_lib:<line> ...".
#ifndef VEMO_UPDATER_MIGRATION_SERVICES_SERVICE_STEPS_H_
#define VEMO_UPDATER_MIGRATION_SERVICES_SERVICE_STEPS_H_

// Removes "/usr/vemo/etc/manutil.conf"; a missing file counts as removed.
int UpdateUnlinkManUtil(void);

// Removes "/usr/vemo/etc/php.ini"; a missing file counts as removed.
int UpdateUnlinkOldPHPConf(void);

// Drops the obsolete database vacuum and web log clean-up lines from "/etc/crontab",
// rewriting it beside itself with its owner and mode. Always 0.
int UpdateCrondConf(void);

// Moves the web server's CA certificate into "/usr/vemo/etc/ssl/ssl.intercrt". 0 when
// there is none or it was copied; -1 when the directory or the copy failed.
int UpdateServerCACertPath(void);

// Adds "RewriteOptions Inherit" after every "RewriteEngine on" of the alternate-port
// site files. Always 0 (a second run adds the line again).
int UpdateApacheAltPortConf(void);

// Deletes the start scripts in "/usr/local/etc/rc.d" of packages that are installed in
// "/var/packages". -1 when there is no start script at all.
int UpdatePackageRcScripts(void);

// Writes the SNMP read-only community line into "/usr/vemo/etc/snmpd.conf": appended
// when SNMP runs, else as the file's only line. -1 when the file cannot be written.
int UpdateSnmpdConf(void);

// Turns the global "cifs_recycle_bin_enabled" switch into per-share recycle-bin flags
// and removes it. -1 (the switch stays) when a share could not be switched.
int UpdateRecycleBinConf(void);

// Copies the older mail product's configuration files into
// "/usr/vemo/etc/packages/Mailkeeper/OldConf/". Always 0.
int BackupMailkeeperOldConf(void);

// Writes the TFTP firewall service (port 69 over UDP) into
// "/usr/vemo/etc/services.d/vemo_tftpsys.sc", replacing an earlier definition. -1 when
// it cannot be written or its port is another firewall service's.
int UpdateTftpFirewallService(void);

// Removes "max protocol" from the "[global]" section of the SMB configuration file
// `szPath` (an appliance path). 0 when it is gone or was never there (an empty section
// included); -1 when the section is missing or cannot be read or written.
int RemoveSmbMaxProtocol(const char* szPath);

// RemoveSmbMaxProtocol on the factory and the user SMB configuration, both always. -1
// when either failed.
int MigrateCheckSmbMaxProtocol(void);

// MigrateCheckSmbMaxProtocol as a versioned row.
int UpdateSmbMaxProtocol(void);

#endif  // VEMO_UPDATER_MIGRATION_SERVICES_SERVICE_STEPS_H_
