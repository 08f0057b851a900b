// Walking the mount table, the root's "/proc/mounts", entry by entry. Entries keep
// their fields as the table shows them (octal escapes such as "\040" decoded); a line
// with missing fields gives empty ones.
#ifndef VEMO_UPDATER_MOUNT_TABLE_H_
#define VEMO_UPDATER_MOUNT_TABLE_H_

#include <mntent.h>

#include <functional>

namespace vemo::updater {

// Calls `visit` for each entry in table order until it returns false. 0, or -1 with
// errno set when the table cannot be opened.
int ForEachMount(const std::function<bool(const mntent&)>& visit);

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_MOUNT_TABLE_H_
