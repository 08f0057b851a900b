// The mail package updater: after the mail package was upgraded, runs every upgrade
// step that belongs to a package version newer than the one the package had, to move
// the mail log database to its new place and convert its schema.
#ifndef VEMO_MAIL_UPDATER_H_
#define VEMO_MAIL_UPDATER_H_

// A package version: major, minor and build number, compared in that order (signed).
struct Version {
  int major_version;
  int minor_version;
  int build_number;
};

// One upgrade step: a negative result of `UpdaterFun` means failure.
struct Updater {
  const char* szUpgradeDesc;
  int (*UpdaterFun)(void);
  Version version;
};

// The mail log database's old place, new directory and new place (appliance paths).
#define MAIL_LOG_DB_OLD "/var/packages/Mailkeeper/etc/maillog.db"
#define MAIL_LOG_DB_DIR "/var/packages/Mailkeeper/target/etc/maillog/"
#define MAIL_LOG_DB_NEW "/var/packages/Mailkeeper/target/etc/maillog/maillog.db"

// Whether `a` is a newer version than `b`.
bool VersionGreater(const Version& a, const Version& b);

// Moves the database from its old place to its new one through the shell. 0 when
// there is nothing to move or the shell ran (the move's own status is not examined),
// -1 when the shell cannot be run.
int MoveMailLogDB(void);

// Converts the database at the new place to the schema with message IDs and a
// configuration table, unless it records that it was converted. 0, or -1 when the
// database cannot be opened or the conversion fails (it is then left as it was, but
// for a failed final VACUUM).
int LogDBUpdate(void);

// The program: parses "-M major -m minor -v build" and runs the steps newer than that
// version. Returns 0, or -1 for a bad command line.
int MailUpdaterMain(int argc, char** argv);

#endif  // VEMO_MAIL_UPDATER_H_
