/*
 * Replaces a file by writing the new content into a temporary file beside it and renaming that
 * over the target, so the target always holds either the whole old file or the whole new one.
 * CopyFileReplacing hands ReplaceFile a writer that streams another file across.
 */
#include "file/replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/error.h"
#include "core/file_temp.h"
#include "platform/env.h"
#include "platform/handles.h"

namespace vemo::schedule {
namespace {
constexpr char kSource[] = "replace_file";
}  // namespace

bool ReplaceFile(const char* path, const std::function<bool(std::FILE*)>& write, Sync sync) {
  platform::Env* env = platform::Env::Current();
  const std::string target = env->Resolve(path);
  // The ".XXXXXX" suffix is the template given to VLIBCFileTempfileOpen. `temp` is resolved from
  // `name` only after the open, because that call receives name's buffer.
  std::string name = std::string(path) + ".XXXXXX";
  platform::UniqueFile out(VLIBCFileTempfileOpen(name.data()));
  if (!out) {
    return false;
  }
  const std::string temp = env->Resolve(name);
  struct stat original = {};
  // The old file's owner, group and mode are read before writing, so they can be given to the
  // replacement.
  const bool existed = stat(target.c_str(), &original) == 0;
  const int fd = fileno(out.get());
  // The steps run in order and stop at the first failure. Flushing moves stdio's buffer into the
  // file before fsync, and the owner and mode are set before the rename makes the file visible.
  // fclose takes the released stream so that `out` does not close it a second time.
  const bool written = write(out.get()) && std::fflush(out.get()) == 0 &&
                       (sync == Sync::kNo || fsync(fd) == 0) &&
                       (existed ? fchown(fd, original.st_uid, original.st_gid) == 0 &&
                                      fchmod(fd, original.st_mode & 07777) == 0
                                : fchmod(fd, 0644) == 0) &&
                       std::fclose(out.release()) == 0;
  if (!written) {
    out.reset();
    unlink(temp.c_str());
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return false;
  }
  // rename replaces the target in one step. This works because the temporary file lies in the same
  // directory, and so on the same file system.
  if (rename(temp.c_str(), target.c_str()) != 0) {
    unlink(temp.c_str());
    VLIBCErrorSet(VLIBC_ERR_RENAME, kSource, __LINE__);
    return false;
  }
  return true;
}

bool CopyFileReplacing(const char* from, const char* to, Sync sync) {
  // The 'e' mode flag, a glibc extension, opens the source with close-on-exec.
  platform::UniqueFile in(std::fopen(platform::Env::Current()->Resolve(from).c_str(), "re"));
  if (!in) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return false;
  }
  return ReplaceFile(
      to,
      [&in](std::FILE* out) {
        char buffer[8192];
        size_t size;
        while ((size = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
          if (std::fwrite(buffer, 1, size, out) != size) {
            return false;
          }
        }
        // The read loop ends at end of file or on an error. ferror tells the two apart, so a
        // failed read does not count as a complete copy.
        return std::ferror(in.get()) == 0;
      },
      sync);
}

}  // namespace vemo::schedule
