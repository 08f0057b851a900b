// Opening the appliance's text files: for reading, for a rewrite, and creating one that
// does not exist yet. This is the one place that tells a missing file (which a writer
// may create) from one that exists but cannot be opened (which must be left alone).
#ifndef VEMO_CORE_APPLIANCE_FILE_H_
#define VEMO_CORE_APPLIANCE_FILE_H_

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>

#include "core/file_rewrite.h"
#include "platform/file.h"
#include "platform/path.h"

namespace vemo::core {

// Opens the appliance file `appliance_path` for reading, its stream ready (Stream("r"));
// a File that is not open after recording 0x0900 when it cannot be opened or is a
// directory.
platform::File OpenForReading(const char* appliance_path);

// An existing file opened for a rewrite: its resolved path, the open file, its stream
// and its status.
struct RewrittenFile {
  platform::Path path;
  platform::File file;
  std::FILE* in = nullptr;
  struct stat st = {};
};

enum class OpenResult { kOpened, kMissing, kFailed };

// What a missing file gives: kMissing for the caller to handle (to create it, say), or a
// failure.
enum class IfMissing { kReport, kFail };

// Opens the appliance file `appliance_path` with `mode` ("r" or "r+") for a rewrite and
// takes its status; file->path is set in every case. kMissing when no file of that name
// exists (nothing recorded; with IfMissing::kFail it is kFailed after recording 0x0900),
// kFailed after recording 0x0900 (it exists but cannot be opened, or is a directory) or
// 0x2700 (it cannot be examined).
OpenResult OpenForRewrite(const char* appliance_path, const char* mode, IfMissing if_missing,
                          RewrittenFile* file);

// OpenForRewrite with mode "r", then the start of the rewrite beside the file (kFailed
// with 0x0900 when the temporary file cannot be made).
OpenResult BeginRewrite(const char* appliance_path, IfMissing if_missing, RewrittenFile* file,
                        FileRewrite* rewrite);

// Creates the file `path`, which must not exist yet, with the content that
// `write` (false when a write failed) puts into a temporary file beside it, synced and
// linked in whole, with the permission bits `mode` less the umask; synced unless
// `durability` says otherwise. Returns 1, or -1 after recording 0x0900 (it cannot be
// created, or exists by now) or 0x0B00.
int CreateWithContent(const platform::Path& path, const std::function<bool(std::FILE*)>& write,
                      FileRewrite::Durability durability = FileRewrite::kSynced,
                      mode_t mode = 0666);

}  // namespace vemo::core

#endif  // VEMO_CORE_APPLIANCE_FILE_H_
