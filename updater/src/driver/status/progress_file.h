// The progress file held open while the flash is backed up or written, where a record
// follows every partition or block: the records keep their bytes, their place at the start
// of the file and the exclusive lock around each write, without an open and a close
// per record. Most blocks leave the percentage where it was: a record whose text the
// file already holds is not written again.
#ifndef VEMO_UPDATER_PROGRESS_FILE_H_
#define VEMO_UPDATER_PROGRESS_FILE_H_

#include <sys/types.h>

#include <string>

#include "platform/file.h"
#include "platform/path.h"

// For its lifetime, UPDTSetProgress writes through one descriptor of the progress
// file, opened at the first record and opened again whenever the path no longer names
// that file (removed or replaced). The first of nested holds is the one used.
class ProgressFileHold {
 public:
  ProgressFileHold();
  ~ProgressFileHold();
  ProgressFileHold(const ProgressFileHold&) = delete;
  ProgressFileHold& operator=(const ProgressFileHold&) = delete;

  // The hold in force, or null.
  static ProgressFileHold* Current();

  // Writes `record` at the start of the file under the exclusive lock, waiting briefly
  // for it; results as UPDTWriteStatusFile: 0, -1, -2 or -3. Returns 0 at once when the
  // record is the last one written to the open file and that file still has a name.
  int Write(const char* record);

 private:
  bool Open();

  vemo::platform::Path path_;
  vemo::platform::File file_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::string written_;  // the record the open file holds; empty when not known
};

#endif  // VEMO_UPDATER_PROGRESS_FILE_H_
