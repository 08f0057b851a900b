/*
 * Maps each updater exit code to a sentence saying what failed and another saying what the user
 * can do about it. The lookup scans the fixed table and returns a pointer to the first entry that
 * has the code, or null when no entry does.
 */
#include "updater/update_error.h"

#include "updater/exit_codes.h"

namespace {

// Each entry holds an exit code, then the meaning of the failure, then the advice; many pieces of
// advice say whether the flash was left untouched, which tells the user whether a restore is
// needed before anything else. The table is static, so the pointers handed out stay valid for the
// whole run.
constexpr UpdateErrorInfo kErrors[] = {
    {kExitNoStartDirectory, "the starting directory cannot be opened",
     "start the updater from a directory it may read"},
    {kExitStartDirectoryLost, "returning to the starting directory failed",
     "the update log says how the update itself ended; start the updater from a directory "
     "that stays in place"},
    {kExitNoPatchDirectory, "the patch directory cannot be entered",
     "unpack the patch again and start the updater found in its directory"},
    {kExitMountFailed, "the system partition cannot be mounted at /tmpRoot",
     "check the system disk, then run the update again"},
    {kExitSystemVersionBad, "the installed system's version record is missing or bad",
     "the installed system's /etc.defaults/VERSION is missing or damaged: reinstall the system"},
    {kExitPatchVersionBad, "the patch's VERSION file is missing or bad", "unpack the patch again"},
    {kExitSystemModelMissing, "the installed system's model key is missing",
     "the installed system's /etc.defaults/vemoinfo.conf has no model key: reinstall the "
     "system"},
    {kExitPatchModelMissing, "the patch's VERSION file has no model key", "unpack the patch again"},
    {kExitNotNewer, "the patch's build is not newer than the installed one",
     "nothing to do: the installed system is as new as the patch"},
    {kExitOtherModel, "the patch is for another model", "use the patch made for this model"},
    {kExitOldReleaseLine, "the installed or the patch's major version is 1 or lower",
     "use a patch for a supported release"},
    {kExitBackupFailed, "the backup of the flash partitions failed",
     "the flash is untouched: make room in the patch directory and run the update again"},
    {kExitNoSpace, "not enough space on the system partition or on the volume",
     "free the space that the message file names, then run the update again"},
    {kExitFlashDirectoryUnreadable, "the flash directory cannot be read",
     "the flash is untouched: look at it with vemoctl flash show"},
    {kExitPlanFailed, "the boot loader script cannot be started, or the flash patch plan failed",
     "the flash is untouched: check that the patch's images fit this appliance"},
    {kExitFlashWriteFailed,
     "writing the flash failed, or the installed system is older than the patch allows",
     "follow the message file: upgrade to the release it names first, or, when it says a "
     "backup is kept, restore it with vemoctl flash restore before restarting"},
    {kExitFlashDriverBuffer, "the flash driver's buffer cannot be reserved or released",
     "reboot the appliance and run the update again at once"},
    {kExitStagingFailed, "the patch archives cannot be staged on the volume",
     "give -v an existing volume (an absolute path such as /volume1) with free space, then "
     "run the update again"},
};

}  // namespace

const UpdateErrorInfo* UPDTUpdateErrorInfo(int code) {
  // A linear scan is enough for a table this small; if two entries ever shared a code, the earlier
  // one would always be the one returned, and the later one would never be reached.
  for (const UpdateErrorInfo& info : kErrors) {
    if (info.code == code) {
      return &info;
    }
  }
  // Null for any code without an entry, so a caller must check the pointer before reading the
  // meaning or the advice.
  return nullptr;
}
