#include "core/file_rewrite.h"

#include <unistd.h>

#include <cstdlib>

#include "core/error.h"

namespace vemo::core {
namespace {
constexpr char kSource[] = "file_rewrite";
}  // namespace

FileRewrite::~FileRewrite() {
  if (remove_temp_) {
    out_.reset();
    unlink(temp_path_.c_str());
  }
}

bool FileRewrite::Begin(const std::string& path) {
  path_ = path;
  temp_path_ = path + ".XXXXXX";
  platform::UniqueFd fd(mkstemp(temp_path_.data()));
  if (fd.get() < 0) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return false;
  }
  remove_temp_ = true;
  out_.reset(fdopen(fd.get(), "w"));
  if (!out_) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return false;
  }
  fd.release();
  return true;
}

bool FileRewrite::Finish(const struct stat& st) {
  const int fd = fileno(out_.get());
  if (std::fflush(out_.get()) != 0 || (durability_ == kSynced && fsync(fd) != 0) ||
      fchown(fd, st.st_uid, st.st_gid) != 0 || fchmod(fd, st.st_mode & 07777) != 0 ||
      std::fclose(out_.release()) != 0) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return false;
  }
  return true;
}

bool FileRewrite::CommitNew(const struct stat& st) {
  if (!Finish(st)) {
    return false;
  }
  if (link(temp_path_.c_str(), path_.c_str()) != 0) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return false;
  }
  return true;
}

bool FileRewrite::Commit(const struct stat& original, OnRenameFailure on_failure) {
  if (!Finish(original)) {
    return false;
  }
  if (rename(temp_path_.c_str(), path_.c_str()) != 0) {
    remove_temp_ = on_failure == kRemoveTemp;
    VLIBCErrorSet(VLIBC_ERR_RENAME, kSource, __LINE__);
    return false;
  }
  remove_temp_ = false;
  return true;
}

}  // namespace vemo::core
