// The system's one atomic rewrite of a file: the new content is written to a temporary
// file beside it ("<file>.XXXXXX"), which is synced, given the old file's owner, group
// and permission bits, and renamed over it; then the folder is synced, so that the new
// name survives a power cut. A reader sees either the whole old or the whole new file
// and a failure leaves the old file untouched. A scratch file that only its own process
// reads, and that no power cut needs to find whole, may skip both syncs.
//
// The temporary file stays locked (flock) until it has its name. A rewrite removes the
// temporary files beside its file that no process holds locked: those of rewrites whose
// process was killed or lost its power before the rename, and those that a failed rename
// kept.
//
// A file that is a symbolic link stays one: the rewrite follows the link (beneath the
// root, as every appliance path is followed) and replaces its target, with the temporary
// file beside the target, so the link and the files around it keep their names.
//
// Files shared between processes that change them (the stores) are rewritten under
// their lock file's StoreLock (core/lock_file.h), held from before the old content is
// read until after Commit.
#ifndef VEMO_CORE_FILE_REWRITE_H_
#define VEMO_CORE_FILE_REWRITE_H_

#include <sys/stat.h>

#include <cstdio>

#include "platform/file.h"
#include "platform/path.h"

namespace vemo::core {

class FileRewrite {
 public:
  // Whether the new content and its name reach the disk before Commit returns.
  enum Durability { kSynced, kUnsynced };

  explicit FileRewrite(Durability durability = kSynced) : durability_(durability) {}
  // Removes the temporary file of a rewrite that failed before its rename.
  ~FileRewrite();
  FileRewrite(const FileRewrite&) = delete;
  FileRewrite& operator=(const FileRewrite&) = delete;

  // Creates the temporary file beside `path` (beside the target of its last symbolic
  // link), locks it and opens it for writing, then removes the temporary files left
  // beside it. Returns false after recording 0x0900.
  bool Begin(const platform::Path& path);

  // The temporary file's stream, for the new content.
  std::FILE* out() { return out_.Stream("w"); }

  // What becomes of the temporary file when the rename fails.
  enum OnRenameFailure { kKeepTemp, kRemoveTemp };

  // Flushes and syncs the new content, gives it the owner, group and permission bits of
  // `original`, renames it over the file and syncs the folder (no syncs with kUnsynced).
  // Returns false after recording 0x0B00 (the temporary file is removed; after the
  // rename, the folder's sync failed) or 0x2800 (a failed rename leaves it under its
  // name, or removes it with kRemoveTemp).
  bool Commit(const struct stat& original, OnRenameFailure on_failure = kKeepTemp);

  // For a file that does not exist yet: flushes and syncs the content, gives it the
  // owner, group and permission bits of `st`, links it in under the path, leaving a file
  // that appeared in the meantime alone, and syncs the folder. Returns false after
  // recording 0x0B00 or 0x0900 (the path exists by now); the temporary file is removed
  // in every case.
  bool CommitNew(const struct stat& st);

 private:
  // Flushes, sets owner, group and mode and syncs (unless kUnsynced); the file stays
  // open and locked. false after recording 0x0B00.
  bool Finish(const struct stat& st);
  // Syncs the target's folder (unless kUnsynced); false after recording 0x0B00.
  bool SyncFolder();

  Durability durability_;
  platform::Path target_;
  platform::Path temp_;
  platform::File out_;
  bool remove_temp_ = false;
};

}  // namespace vemo::core

#endif  // VEMO_CORE_FILE_REWRITE_H_
