// Folders made and files removed by name, as "mkdir -p" and "rm" do, with the change
// made durable: the folder that holds each new or removed name is synced, so that a
// power cut keeps what the call did. Paths are appliance paths; results are 0, or -1
// with errno set.
#ifndef VEMO_CORE_DURABLE_NAMES_H_
#define VEMO_CORE_DURABLE_NAMES_H_

namespace vemo::core {

// Makes the folder `appliance_path` and every missing folder above it as "mkdir -p"
// does: mode 0777 less the umask, the folders above the last one also writable and
// searchable by their owner. 0 also when it is a folder already (or a link to one);
// EEXIST when something else stands there.
int MakeFoldersDurably(const char* appliance_path);

// Removes the name `appliance_path` as "rm" does without options: a link itself, never
// what it points to; a folder is refused (EISDIR).
int RemoveFileDurably(const char* appliance_path);

}  // namespace vemo::core

#endif  // VEMO_CORE_DURABLE_NAMES_H_
