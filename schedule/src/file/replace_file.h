// Replacing a whole file of the scheduler (the task store's copies, the crontab, the
// power schedule) so that a crash or power cut leaves either the old or the new file:
// the new content goes into a temporary file beside it ("<path>.XXXXXX"), which is
// synced, given the old file's owner, group and mode (0644 for a new file) and renamed
// over it.
#ifndef VEMO_SCHEDULE_FILE_REPLACE_FILE_H_
#define VEMO_SCHEDULE_FILE_REPLACE_FILE_H_

#include <cstdio>
#include <functional>

namespace vemo::schedule {

// Whether the new content reaches the disk before the rename: a file that only this
// process reads (a scratch copy) need not be synced.
enum class Sync { kYes, kNo };

// Replaces the appliance file `path` by what `write` writes (false when a write
// failed). Returns false after recording 0x0900 (no temporary file), 0x0B00 (writing or
// syncing failed) or 0x2800 (the rename failed); the temporary file is then removed.
bool ReplaceFile(const char* path, const std::function<bool(std::FILE*)>& write,
                 Sync sync = Sync::kYes);

// Replaces the appliance file `to` by a copy of the appliance file `from`. false after
// recording 0x0900 (`from` cannot be read) or ReplaceFile's code.
bool CopyFileReplacing(const char* from, const char* to, Sync sync = Sync::kYes);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_FILE_REPLACE_FILE_H_
