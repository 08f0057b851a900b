/*
 * Implements the two durability baselines with platform File calls. Each is one chain of steps
 * joined by &&, so the first step that fails stops the rest and the function returns false.
 */
#include "synced_floors.h"

#include <fcntl.h>

#include "platform/file.h"
#include "platform/files.h"
#include "platform/path.h"

namespace vemo::testing {

bool AppendSynced(const std::string& host_path, std::string_view text) {
  platform::File file = platform::File::Open(platform::Path::Host(host_path), O_WRONLY | O_APPEND);
  return file && file.WriteAll(text.data(), text.size()) == 0 && file.Sync() == 0 &&
         file.Close() == 0;
}

bool RewriteSynced(const std::string& host_path, std::string_view content) {
  const platform::Path path = platform::Path::Host(host_path);
  // The ".XXXXXX" suffix is the pattern that MakeTempFile fills in through `temp`. It sits beside
  // the target, so the rename below stays within one folder.
  platform::Path temp = path.WithSuffix(".XXXXXX");
  platform::File file = platform::MakeTempFile(&temp);
  // The folder is synced last because the rename only changes the folder's entry, and that entry
  // is not durable until the folder itself is synced.
  return file && file.WriteAll(content.data(), content.size()) == 0 && file.ChangeMode(0644) == 0 &&
         file.Sync() == 0 && file.Close() == 0 && platform::RenameFile(temp, path) == 0 &&
         platform::SyncDirectory(path.Parent()) == 0;
}

}  // namespace vemo::testing
