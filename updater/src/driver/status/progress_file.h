// The progress file held open while the flash is backed up or written, where a record
// follows every partition or block: the records keep their bytes, their place at the start
// of the file and the exclusive lock around each write, without an open and a close
// per record.
#ifndef VEMO_UPDATER_PROGRESS_FILE_H_
#define VEMO_UPDATER_PROGRESS_FILE_H_

#include <sys/types.h>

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
  // for it; results as UPDTWriteStatusFile: 0, -1, -2 or -3.
  int Write(const char* record);

 private:
  bool Open();

  vemo::platform::Path path_;
  vemo::platform::File file_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

#endif  // VEMO_UPDATER_PROGRESS_FILE_H_
