// Migration steps that keep the settings file "/etc/vemoinfo.conf" consistent with the
// model's defaults "/etc.defaults/vemoinfo.conf" and with the services that read it.
// Each returns 0, or -1 after logging a failure.
#ifndef VEMO_UPDATER_MIGRATION_SETTINGS_SETTINGS_STEPS_H_
#define VEMO_UPDATER_MIGRATION_SETTINGS_SETTINGS_STEPS_H_

// Marks the system as not configured unless an installation marker exists.
int MigrateSetConfigureToNo(void);

// Does nothing and succeeds.
int MigrateNoop(void);

// Copies the model's LAN port count into the settings file.
int MigrateCheckInfoMaxLanPort(void);

// Leaves the Windows domain on models without domain support.
int MigrateCheckDomainConf(void);

// Removes the disk deep-sleep keys on models without the feature; never fails.
int MigrateCheckSataDeepSleep(void);

// Makes the stored domain DNS server the static DNS server and removes the key; an
// address that could not be set stays for the next boot.
int MigrateDomainDns(void);

// Orders the name-service sources after the directory switches: LDAP first when bound
// to an LDAP server, else the Windows domain first when joined.
int UpdateNsswitchConf(void);

#endif  // VEMO_UPDATER_MIGRATION_SETTINGS_SETTINGS_STEPS_H_
