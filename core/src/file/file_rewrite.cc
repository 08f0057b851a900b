#include "core/file_rewrite.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::core {
namespace {

constexpr char kSource[] = "file_rewrite";
// The characters that replace the "XXXXXX" of a temporary file's name.
constexpr std::string_view kTempLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kTempLength = 6;
// Tries to make a temporary file that a sweep of another process did not remove at once.
constexpr int kTempAttempts = 3;

// Whether `name` is the name of a temporary file of a rewrite of the file `target`.
bool IsTempName(std::string_view name, std::string_view target) {
  return name.size() == target.size() + 1 + kTempLength &&
         name.compare(0, target.size(), target) == 0 && name[target.size()] == '.' &&
         name.find_first_not_of(kTempLetters, target.size() + 1) == std::string_view::npos;
}

// Whether `path` still names the open file `file`.
bool StillNamed(platform::File& file, const platform::Path& path) {
  struct stat open = {};
  struct stat named = {};
  return file.Status(&open) == 0 && platform::LinkStatFile(path, &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Removes the temporary files that earlier rewrites of `target` left beside it when
// their process ended before the rename (killed, or cut by a power loss). A rewrite holds
// its temporary file locked until it is renamed, so a file that can be locked has no
// writer left.
void RemoveLeftTemps(const platform::Path& target, const platform::Path& own) {
  std::vector<std::string> names;
  if (platform::ListDirectory(target.Parent(), &names) != 0) {
    return;
  }
  for (const std::string& name : names) {
    const platform::Path temp = target.Parent().Child(name);
    if (!IsTempName(name, target.Name()) || temp == own) {
      continue;
    }
    platform::File left = platform::File::Open(temp, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    struct stat st = {};
    if (left && left.Status(&st) == 0 && S_ISREG(st.st_mode) && left.Lock(LOCK_EX | LOCK_NB) == 0 &&
        StillNamed(left, temp)) {
      platform::RemoveFile(temp);
    }
  }
}

}  // namespace

FileRewrite::~FileRewrite() {
  // The clean-up after a failure keeps errno as the failure left it, for the caller's
  // message.
  const int error = errno;
  if (remove_temp_) {
    platform::RemoveFile(temp_);
  }
  out_.Close();
  errno = error;
}

bool FileRewrite::Begin(const platform::Path& path) {
  target_ = platform::Env::Current()->Followed(path);
  const platform::Path pattern = target_.WithSuffix(".XXXXXX");
  // The temporary file is locked while it lives; one that another process removed as
  // left over in the moment before the lock is given up for a new one.
  for (int attempt = 0; attempt < kTempAttempts && !remove_temp_; ++attempt) {
    temp_ = pattern;
    out_ = pattern.empty() ? platform::File() : platform::MakeTempFile(&temp_);
    if (!out_) {
      break;
    }
    remove_temp_ = out_.Lock(LOCK_EX) == 0 && StillNamed(out_, temp_);
    if (!remove_temp_) {
      out_.Close();
    }
  }
  if (!remove_temp_ || out_.Stream("w") == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return false;
  }
  RemoveLeftTemps(target_, temp_);
  return true;
}

bool FileRewrite::Finish(const struct stat& st) {
  // Owner and mode before the sync, so that they are as durable as the content. The file
  // stays open, and locked, until it has its name.
  if (std::fflush(out_.Stream("w")) != 0 || out_.ChangeOwner(st.st_uid, st.st_gid) != 0 ||
      out_.ChangeMode(st.st_mode & 07777) != 0 || (durability_ == kSynced && out_.Sync() != 0)) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return false;
  }
  return true;
}

bool FileRewrite::SyncFolder() {
  if (durability_ == kSynced && platform::SyncDirectory(target_.Parent()) != 0) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return false;
  }
  return true;
}

bool FileRewrite::CommitNew(const struct stat& st) {
  if (!Finish(st)) {
    return false;
  }
  const bool linked = platform::LinkFile(temp_, target_) == 0;
  if (!linked) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
  }
  remove_temp_ = false;
  platform::RemoveFile(temp_);
  out_.Close();
  return linked && SyncFolder();
}

bool FileRewrite::Commit(const struct stat& original, OnRenameFailure on_failure) {
  if (!Finish(original)) {
    return false;
  }
  if (platform::RenameFile(temp_, target_) != 0) {
    remove_temp_ = on_failure == kRemoveTemp;
    VLIBCErrorSet(VLIBC_ERR_RENAME, kSource, __LINE__);
    return false;
  }
  remove_temp_ = false;
  out_.Close();
  return SyncFolder();
}

}  // namespace vemo::core
