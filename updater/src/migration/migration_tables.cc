// The two step tables. Each row goes in at its place in the order below as its step is
// added; the walk follows table order, not build order.
//
// Main table, every row at before_service_start: UpdateUnlinkManUtil (0),
// UpdateUnlinkOldPHPConf (0), UpdateCrondConf (0), UpdateTimeZoneConf (0),
// UpdateServerCACertPath (2170), UpdateBkpConf (2173), UpdateApacheAltPortConf (2177),
// UpdateEventPassCrypt (2178), UpdateSmbPasswd (2198), UpdatePackageRcScripts (2201),
// UpdateEventPassReCrypt (2205), UpdateSmsPassReCrypt (2205), UpdateNtpToNtpd (2520),
// UpdateSnmpdConf (2532), UpdateRecycleBinConf (2534), BackupMailkeeperOldConf (2558),
// UpdateNtpdToNtpClient (2615), MigrateDomainDns (2615), UpdateDDNSConf (2636),
// UpdateNtpConf (3199), UpdateSmartTasks (3134), UpdateGuestNetConf (3142),
// UpdateNsswitchConf (3157), UpdatePowerOffTask (3174), UpdateTftpFirewallService
// (3174), UpdateSmbMaxProtocol (3186), UpdateBackupSchedTasks (3187),
// UpdateBackupSchedSetting (3202).
//
// Flagged table, every row of build 0: MigrateSetConfigureToNo
// (before_space_assemble), MigrateNoop (before_service_start),
// MigrateCheckInfoMaxLanPort (before_network_start), MigrateCheckDomainConf
// (before_space_assemble), MigrateCheckWirelessConf (before_network_start),
// MigrateCheckSataDeepSleep (before_service_start), MigrateCheckSmbMaxProtocol
// (before_service_start).
#include "migration/backup/backup_steps.h"
#include "migration/credentials/credential_steps.h"
#include "migration/network/network_steps.h"
#include "migration/services/service_steps.h"
#include "migration/settings/settings_steps.h"
#include "migration/tasks/task_steps.h"
#include "migration/time/time_steps.h"
#include "updater/migration.h"

const MigrationStep kMainMigrationSteps[] = {
    {0, UpdateUnlinkManUtil, BOOT_EVENT_BEFORE_SERVICE_START},
    {0, UpdateUnlinkOldPHPConf, BOOT_EVENT_BEFORE_SERVICE_START},
    {0, UpdateCrondConf, BOOT_EVENT_BEFORE_SERVICE_START},
    {0, UpdateTimeZoneConf, BOOT_EVENT_BEFORE_SERVICE_START},
    {2170, UpdateServerCACertPath, BOOT_EVENT_BEFORE_SERVICE_START},
    {2173, UpdateBkpConf, BOOT_EVENT_BEFORE_SERVICE_START},
    {2177, UpdateApacheAltPortConf, BOOT_EVENT_BEFORE_SERVICE_START},
    {2178, UpdateEventPassCrypt, BOOT_EVENT_BEFORE_SERVICE_START},
    {2198, UpdateSmbPasswd, BOOT_EVENT_BEFORE_SERVICE_START},
    {2201, UpdatePackageRcScripts, BOOT_EVENT_BEFORE_SERVICE_START},
    {2205, UpdateEventPassReCrypt, BOOT_EVENT_BEFORE_SERVICE_START},
    {2205, UpdateSmsPassReCrypt, BOOT_EVENT_BEFORE_SERVICE_START},
    {2520, UpdateNtpToNtpd, BOOT_EVENT_BEFORE_SERVICE_START},
    {2532, UpdateSnmpdConf, BOOT_EVENT_BEFORE_SERVICE_START},
    {2534, UpdateRecycleBinConf, BOOT_EVENT_BEFORE_SERVICE_START},
    {2558, BackupMailkeeperOldConf, BOOT_EVENT_BEFORE_SERVICE_START},
    {2615, UpdateNtpdToNtpClient, BOOT_EVENT_BEFORE_SERVICE_START},
    {2615, MigrateDomainDns, BOOT_EVENT_BEFORE_SERVICE_START},
    {2636, UpdateDDNSConf, BOOT_EVENT_BEFORE_SERVICE_START},
    {3199, UpdateNtpConf, BOOT_EVENT_BEFORE_SERVICE_START},
    {3134, UpdateSmartTasks, BOOT_EVENT_BEFORE_SERVICE_START},
    {3142, UpdateGuestNetConf, BOOT_EVENT_BEFORE_SERVICE_START},
    {3157, UpdateNsswitchConf, BOOT_EVENT_BEFORE_SERVICE_START},
    {3174, UpdatePowerOffTask, BOOT_EVENT_BEFORE_SERVICE_START},
    {3174, UpdateTftpFirewallService, BOOT_EVENT_BEFORE_SERVICE_START},
    {3186, UpdateSmbMaxProtocol, BOOT_EVENT_BEFORE_SERVICE_START},
    {3187, UpdateBackupSchedTasks, BOOT_EVENT_BEFORE_SERVICE_START},
    {3202, UpdateBackupSchedSetting, BOOT_EVENT_BEFORE_SERVICE_START},
    {0, nullptr, BOOT_EVENT_ALL},
};

const MigrationStep kFlaggedMigrationSteps[] = {
    {0, MigrateSetConfigureToNo, BOOT_EVENT_BEFORE_SPACE_ASSEMBLE},
    {0, MigrateNoop, BOOT_EVENT_BEFORE_SERVICE_START},
    {0, MigrateCheckInfoMaxLanPort, BOOT_EVENT_BEFORE_NETWORK_START},
    {0, MigrateCheckDomainConf, BOOT_EVENT_BEFORE_SPACE_ASSEMBLE},
    {0, MigrateCheckWirelessConf, BOOT_EVENT_BEFORE_NETWORK_START},
    {0, MigrateCheckSataDeepSleep, BOOT_EVENT_BEFORE_SERVICE_START},
    {0, MigrateCheckSmbMaxProtocol, BOOT_EVENT_BEFORE_SERVICE_START},
    {0, nullptr, BOOT_EVENT_ALL},
};

const MigrationStep* gpMainMigrationSteps = kMainMigrationSteps;
const MigrationStep* gpFlaggedMigrationSteps = kFlaggedMigrationSteps;
