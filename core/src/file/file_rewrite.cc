#include "core/file_rewrite.h"

#include "core/error.h"
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::core {
namespace {
constexpr char kSource[] = "file_rewrite";
}  // namespace

FileRewrite::~FileRewrite() {
  if (remove_temp_) {
    out_.Close();
    platform::RemoveFile(temp_);
  }
}

bool FileRewrite::Begin(const platform::Path& path) {
  target_ = platform::Env::Current()->Followed(path);
  temp_ = target_.WithSuffix(".XXXXXX");
  if (!temp_.empty()) {
    out_ = platform::MakeTempFile(&temp_);
  }
  if (!out_) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return false;
  }
  remove_temp_ = true;
  if (out_.Stream("w") == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return false;
  }
  return true;
}

bool FileRewrite::Finish(const struct stat& st) {
  // Owner and mode before the sync, so that they are as durable as the content.
  if (out_.ChangeOwner(st.st_uid, st.st_gid) != 0 || out_.ChangeMode(st.st_mode & 07777) != 0 ||
      (durability_ == kSynced && out_.Sync() != 0) || out_.Close() != 0) {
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
  return SyncFolder();
}

}  // namespace vemo::core
