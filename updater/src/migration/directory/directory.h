// What the migration steps need of the accounts and directory services: whether the
// appliance is a member of a Windows domain, leaving the domain, and the order of the
// directory sources in the name-service switch "/etc/nsswitch.conf".
//
// Domain membership lives in the "[global]" section of "/usr/vemo/etc/smb.conf": the
// appliance is in a domain when its "security" is "domain" or "ads" (in any case).
#ifndef VEMO_UPDATER_MIGRATION_DIRECTORY_DIRECTORY_H_
#define VEMO_UPDATER_MIGRATION_DIRECTORY_DIRECTORY_H_

// A domain membership request.
struct VEMO_WIN_JOIN {
  int fJoin;            // 1 joins the domain, 0 leaves it
  int fService;         // 1: the SMB service keeps running; 0: it is restarted
  char szName[64];      // the domain, or the workgroup taken on leaving
  char szAccount[128];  // the domain account that joins
  char szPassword[128];
};

// 1 when the appliance is in a Windows domain, 0 when not, -1 when the SMB configuration
// cannot be read (error state set).
int WINIQuery1(void);

// Carries out a membership request. Only leaving is possible here: the appliance takes
// the security "user" and the workgroup szName, and with fService 0 SMB is restarted.
// Returns 0, or -1 with 0x0D00 (NULL, a join request) or the code of the failed write,
// or when the restart cannot be had.
int VEMOWinJoin1(const VEMO_WIN_JOIN* pJoin);

// Makes `szPrimary` the first directory source of the "passwd", "shadow" and "group"
// lines of the name-service switch and `szSecondary` the one after it: `szSecondary` is
// taken out of each line, `szPrimary` appended unless present, then `szSecondary`
// appended. A missing switch file is first copied from "/etc.defaults/nsswitch.conf";
// lines already in that order stay as they are. Returns 0, or -1 (error state set).
int VEMONsswitchSetPrimary(const char* szPrimary, const char* szSecondary);

#endif  // VEMO_UPDATER_MIGRATION_DIRECTORY_DIRECTORY_H_
