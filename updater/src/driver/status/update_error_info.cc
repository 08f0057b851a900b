#include "updater/update_error.h"

namespace {

constexpr UpdateErrorInfo kErrors[] = {
    {1, "the starting directory cannot be opened",
     "start the updater from a directory it may read"},
    {2, "returning to the starting directory failed",
     "the update log says how the update itself ended; start the updater from a directory "
     "that stays in place"},
    {3, "the patch directory cannot be entered",
     "unpack the patch again and start the updater found in its directory"},
    {5, "the system partition cannot be mounted at /tmpRoot",
     "check the system disk, then run the update again"},
    {6, "the installed system's version record is missing",
     "the installed system lacks /etc.defaults/VERSION: reinstall the system"},
    {7, "the patch's VERSION file is missing", "unpack the patch again"},
    {8, "the installed system's version record is bad",
     "the installed system's /etc.defaults/VERSION is damaged: reinstall the system"},
    {9, "the patch's VERSION file is bad", "unpack the patch again"},
    {10, "the patch's build is not newer than the installed one",
     "nothing to do: the installed system is as new as the patch"},
    {12, "the patch is for another model", "use the patch made for this model"},
    {13, "the installed or the patch's major version is 1 or lower",
     "use a patch for a supported release"},
    {15, "the backup of the flash partitions failed",
     "the flash is untouched: make room in the patch directory and run the update again"},
    {16, "not enough space on the system partition or on the volume",
     "free the space that the message file names, then run the update again"},
    {18, "the flash directory cannot be read",
     "the flash is untouched: look at it with vemoctl flash show"},
    {19, "the boot loader script cannot be started, or the flash patch plan failed",
     "the flash is untouched: check that the patch's images fit this appliance"},
    {20, "writing the flash failed, or the installed system is older than the patch allows",
     "follow the message file: upgrade to the release it names first, or, when it says a "
     "backup is kept, restore it with vemoctl flash restore before restarting"},
    {23, "the flash driver's buffer cannot be reserved or released",
     "reboot the appliance and run the update again at once"},
    {26, "the patch archives cannot be staged on the volume",
     "give -v an existing volume (an absolute path such as /volume1) with free space, then "
     "run the update again"},
};

}  // namespace

const UpdateErrorInfo* UPDTUpdateErrorInfo(int code) {
  for (const UpdateErrorInfo& info : kErrors) {
    if (info.code == code) {
      return &info;
    }
  }
  return nullptr;
}
