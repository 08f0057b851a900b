// The shared folders as the recycle-bin step needs them: the share list
// "/usr/vemo/etc/share.conf" (one section per shared folder, named after it, in listing
// order) and each share's recycle-bin switch.
#ifndef VEMO_UPDATER_MIGRATION_SERVICES_SHARED_FOLDERS_H_
#define VEMO_UPDATER_MIGRATION_SERVICES_SHARED_FOLDERS_H_

#include "core/sz_list.h"

namespace vemo::updater {

// Pushes the name of every shared folder onto *ppList (which may move) in listing
// order; a missing share list holds none. Returns the list's count, or -1 with the
// error state set.
int ShareEnum(VEMO_SZ_LIST** ppList);

// Turns on the recycle bin of the share `szName`: for "home" the settings key
// "enable_homeshare_recyclebin", for any other share the key "recyclebin" of its
// record. Returns 0, or -1 with the error state set (0x2000: no such share).
int ShareRecycleBinEnable(const char* szName);

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_MIGRATION_SERVICES_SHARED_FOLDERS_H_
