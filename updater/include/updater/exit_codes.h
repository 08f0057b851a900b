// The updater's exit statuses. The update flow's are its error codes: the run ends with
// one as its status, writes it negated into its last progress record and names it in the
// update log's "Failed to accomplish the update! (errno = <code>)". The disk check ends
// with 0, kExitMountFailed or a code of the version records; the configuration run with
// 0 or -1.
//
// Some numbers carry more than one meaning, each named here: 16, 19, 20 and -1 (which
// the process shows as 255). Readers that see only the number (the inspection tool, the
// web interface) tell the meanings apart by the message file and the logs.
#ifndef VEMO_UPDATER_EXIT_CODES_H_
#define VEMO_UPDATER_EXIT_CODES_H_

// The run did what it was asked (the update completed, the disk may receive the patch,
// the migration ran, or -h printed the usage).
constexpr int kExitSucceeded = 0;
// The starting directory cannot be opened.
constexpr int kExitNoStartDirectory = 1;
// Returning to the starting directory failed (replaces an earlier code).
constexpr int kExitStartDirectoryLost = 2;
// The patch directory cannot be entered (also one too long for its buffer).
constexpr int kExitNoPatchDirectory = 3;
// The system partition cannot be mounted at "/tmpRoot".
constexpr int kExitMountFailed = 5;
// The installed system's "/etc.defaults/VERSION" is missing, lacks a key or is bad.
constexpr int kExitSystemVersionBad = 6;
// The patch's "VERSION" is missing, no readable regular file, lacks a key or is bad.
constexpr int kExitPatchVersionBad = 7;
// The installed system's model key ("unique" of "/etc.defaults/vemoinfo.conf") is missing.
constexpr int kExitSystemModelMissing = 8;
// The patch's "VERSION" has no model key ("unique").
constexpr int kExitPatchModelMissing = 9;
// The patch's build is not newer than the installed one.
constexpr int kExitNotNewer = 10;
// The patch is for another model.
constexpr int kExitOtherModel = 12;
// The installed or the patch's major version is 1 or lower.
constexpr int kExitOldReleaseLine = 13;
// The backup of the flash partitions failed (the flash is untouched).
constexpr int kExitBackupFailed = 15;
// 16, first meaning: not enough space on the system partition or on a volume.
constexpr int kExitNoSpace = 16;
// 16, second meaning: the buffer for the flash directory cannot be allocated.
constexpr int kExitNoMemory = 16;
// The flash directory cannot be read (the flash is untouched).
constexpr int kExitFlashDirectoryUnreadable = 18;
// 19, first meaning: the patch's boot loader script cannot be started.
constexpr int kExitBootLoaderScriptFailed = 19;
// 19, second meaning: the flash patch plan failed (the flash is untouched).
constexpr int kExitPlanFailed = 19;
// 20, first meaning: the installed system is older than the release the patch needs
// (the message file names that release).
constexpr int kExitReleaseRequired = 20;
// 20, second meaning: writing the flash failed; the planned partitions are rolled back,
// or, when that fails, the backup is kept and the message file says so.
constexpr int kExitFlashWriteFailed = 20;
// 20, third meaning: the flash that an interrupted run left half written could not be
// restored from its backup before the update (the backup is kept).
constexpr int kExitInterruptedNotRestored = 20;
// The flash driver's buffer cannot be reserved or released (replaces an earlier code).
constexpr int kExitFlashDriverBuffer = 23;
// The patch archives cannot be staged on the volume (the flash is rolled back).
constexpr int kExitStagingFailed = 26;
// -1, first meaning: a bad command line (an unknown option, a missing or too long value).
constexpr int kExitBadCommandLine = -1;
// -1, second meaning: -d outside the installation environment.
constexpr int kExitNotInstaller = -1;
// -1, third meaning: the simulated root (VEMO_SYSROOT) does not exist or is no directory.
constexpr int kExitNoRoot = -1;
// -1, fourth meaning: the configuration run failed (bad event, no version file, a step).
constexpr int kExitConfigRunFailed = -1;

#endif  // VEMO_UPDATER_EXIT_CODES_H_
