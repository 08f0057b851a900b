#include "core/appliance_file.h"

#include <unistd.h>

#include <cerrno>

#include "core/error.h"
#include "core/file_rewrite.h"

namespace vemo::core {
namespace {
constexpr char kSource[] = "appliance_file";
}  // namespace

platform::File OpenForReading(const char* appliance_path) {
  platform::File in = platform::File::OpenStream(platform::Path::Appliance(appliance_path), "r");
  struct stat st;
  if (!in || in.Status(&st) != 0 || S_ISDIR(st.st_mode)) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return platform::File();
  }
  return in;
}

OpenResult OpenForRewrite(const char* appliance_path, const char* mode, IfMissing if_missing,
                          RewrittenFile* file) {
  file->path = platform::Path::Appliance(appliance_path);
  file->file = platform::File::OpenStream(file->path, mode);
  file->in = file->file.Stream(mode);
  if (file->in == nullptr) {
    if (errno == ENOENT && !file->path.empty() && if_missing == IfMissing::kReport) {
      return OpenResult::kMissing;
    }
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return OpenResult::kFailed;
  }
  if (file->file.Status(&file->st) != 0) {
    VLIBCErrorSet(VLIBC_ERR_STAT, kSource, __LINE__);
    return OpenResult::kFailed;
  }
  if (S_ISDIR(file->st.st_mode)) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return OpenResult::kFailed;
  }
  return OpenResult::kOpened;
}

OpenResult BeginRewrite(const char* appliance_path, IfMissing if_missing, RewrittenFile* file,
                        FileRewrite* rewrite) {
  const OpenResult opened = OpenForRewrite(appliance_path, "r", if_missing, file);
  if (opened == OpenResult::kOpened && !rewrite->Begin(file->path)) {
    return OpenResult::kFailed;
  }
  return opened;
}

int CreateWithContent(const platform::Path& path, const std::function<bool(std::FILE*)>& write,
                      FileRewrite::Durability durability, mode_t mode) {
  // The content is written to a temporary file beside the new one and linked into place
  // whole, so that a power cut leaves no half-written file; a link over a file that
  // appeared since it was found missing fails, and that file is not replaced.
  FileRewrite rewrite(durability);
  if (!rewrite.Begin(path)) {
    return -1;
  }
  struct stat st = {};
  const mode_t mask = umask(0);
  umask(mask);
  st.st_uid = geteuid();
  st.st_gid = getegid();
  st.st_mode = mode & ~mask;
  if (!write(rewrite.out())) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  return rewrite.CommitNew(st) ? 1 : -1;
}

}  // namespace vemo::core
