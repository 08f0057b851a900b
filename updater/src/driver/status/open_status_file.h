// How a writer opens a status file (the progress record, the message, the log): as it
// is, for reading and writing, so that a reader holding it open keeps reading the same
// file; created empty when it is missing.
#ifndef VEMO_UPDATER_OPEN_STATUS_FILE_H_
#define VEMO_UPDATER_OPEN_STATUS_FILE_H_

#include "platform/file.h"
#include "platform/path.h"

// The open status file `path`, or a File that is not open with errno set.
vemo::platform::File OpenStatusFile(const vemo::platform::Path& path);

#endif  // VEMO_UPDATER_OPEN_STATUS_FILE_H_
