// The rewrite of an existing file: the new content is written to a temporary file
// beside it ("<path>.XXXXXX"), which is synced, given the old file's owner, group and
// permission bits, and renamed over it, so that a reader sees either the whole old or
// the whole new file and a failure leaves the old file untouched. A scratch file that
// only its own process reads, and that no power cut needs to find whole, may skip the
// sync.
#ifndef VEMO_CORE_FILE_REWRITE_H_
#define VEMO_CORE_FILE_REWRITE_H_

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "platform/handles.h"

namespace vemo::core {

class FileRewrite {
 public:
  // Whether the new content reaches the disk before it takes the file's place.
  enum Durability { kSynced, kUnsynced };

  explicit FileRewrite(Durability durability = kSynced) : durability_(durability) {}
  // Removes the temporary file of a rewrite that failed before its rename.
  ~FileRewrite();
  FileRewrite(const FileRewrite&) = delete;
  FileRewrite& operator=(const FileRewrite&) = delete;

  // Creates the temporary file beside `path` (a host path) and opens it for writing.
  // Returns false after recording 0x0900.
  bool Begin(const std::string& path);

  // The temporary file's stream, for the new content.
  std::FILE* out() const { return out_.get(); }

  // What becomes of the temporary file when the rename fails.
  enum OnRenameFailure { kKeepTemp, kRemoveTemp };

  // Flushes and syncs (unless kUnsynced) the new content, gives it the owner, group and permission
  // bits of `original` and renames it over the file. Returns false after recording 0x0B00 (the
  // temporary file is removed) or 0x2800 (a failed rename leaves it under its name, or
  // removes it with kRemoveTemp).
  bool Commit(const struct stat& original, OnRenameFailure on_failure = kKeepTemp);

  // For a file that does not exist yet: flushes and syncs the content, gives it the
  // owner, group and permission bits of `st` and links it in under the path, leaving a
  // file that appeared in the meantime alone. Returns false after recording 0x0B00 or
  // 0x0900 (the path exists by now); the temporary file is removed in every case.
  bool CommitNew(const struct stat& st);

 private:
  // Flushes, syncs (unless kUnsynced), sets owner, group and mode and closes; false after
  // recording 0x0B00.
  bool Finish(const struct stat& st);

  Durability durability_;
  std::string path_;
  std::string temp_path_;
  platform::UniqueFile out_;
  bool remove_temp_ = false;
};

}  // namespace vemo::core

#endif  // VEMO_CORE_FILE_REWRITE_H_
