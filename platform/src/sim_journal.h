// The simulated disk's journal beneath "<root>/.sim.journal/": what a power cut would
// bring back of the files and folder entries that the system changed since they were
// last synced, and the power cut that brings it back.
//
//   lock              held (flock) by a process while it reads or changes the journal
//   inodes/DEV.INO    a hard link to every regular file the journal speaks of: its inode
//                     (and so its number and content) outlives the removal of its names
//   contents/DEV.INO  a file's durable state: "MODE UID GID\n" (mode in octal), then the
//                     bytes it held when it was last synced
//   folders/HASH      a folder's names changed since the folder was last synced: its path
//                     beneath the root on the first line, then one line per name with
//                     what the name held before its first change
//   parked/           folders set aside during a power cut
//
// The journal exists while anything is pending; the sync that makes the last pending
// change durable removes it.
#ifndef VEMO_PLATFORM_SIM_JOURNAL_H_
#define VEMO_PLATFORM_SIM_JOURNAL_H_

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace vemo::platform {

class SimJournal {
 public:
  // The journal of `root`, an absolute folder without a trailing slash.
  explicit SimJournal(std::string root) : root_(std::move(root)) {}

  // Before a change of the content, mode or owner of the regular file `st` describes:
  // keeps its present state unless it is kept already (a change since its last sync).
  // `file` reads the file (a path or "/proc/self/fd/N"); a file `created` by the open
  // that returned it has no durable content yet: empty, with its present mode and owner.
  void SaveContent(const std::string& file, const struct stat& st, bool created);

  // The file's content, mode and owner are durable (it was synced).
  void ContentSynced(const struct stat& st);

  // Before a change of the entry `name` of the folder `folder` (an absolute path beneath
  // the root): keeps what the name holds now unless it is kept already.
  void SaveName(const std::string& folder, std::string_view name);

  // The names of the folder `folder` are durable (it was synced).
  void FolderSynced(const std::string& folder);

  // Gives `root` the state its disks would show after a power loss now: the kept names
  // and contents brought back, "<root>/tmp" emptied, the journal removed. 0, or -1 with
  // errno set when the root cannot be restored.
  static int PowerCut(const std::string& root);

 private:
  std::string root_;
};

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_SIM_JOURNAL_H_
