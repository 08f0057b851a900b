/*
 * Replaces a file's whole content. An existing file is rewritten through a temporary file renamed
 * over it, keeping its old owner and mode. A missing file is created with new_mode. Returns 0, or
 * -1 with the error state set.
 */
#include <cstdio>

#include "core/appliance_file.h"
#include "core/error.h"
#include "core/file_replace.h"
#include "core/file_rewrite.h"

namespace {
constexpr char kSource[] = "file_replace_content";
}  // namespace

namespace vemo::core {

int FileReplaceContent(const char* path, const char* data, int size,
                       FileRewrite::Durability durability, mode_t new_mode) {
  if (path == nullptr || data == nullptr || size < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // Shared by both paths; a size of 0 writes an empty file.
  const auto write = [&](std::FILE* out) {
    return std::fwrite(data, 1, size, out) == static_cast<size_t>(size);
  };
  RewrittenFile file;
  FileRewrite rewrite(durability);
  switch (BeginRewrite(path, IfMissing::kReport, &file, &rewrite)) {
    case OpenResult::kOpened:
      break;
    case OpenResult::kMissing:
      // CreateWithContent returns 1 on success and does its own rewrite; the rewrite here was not
      // begun on this path.
      return CreateWithContent(file.path, write, durability, new_mode) < 0 ? -1 : 0;
    case OpenResult::kFailed:
      return -1;
  }
  if (!write(rewrite.out())) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  return rewrite.Commit(file.st, FileRewrite::kRemoveTemp) ? 0 : -1;
}

}  // namespace vemo::core

int VLIBCFileReplaceContent(const char* szPath, const char* pData, int cbData) {
  return vemo::core::FileReplaceContent(szPath, pData, cbData, vemo::core::FileRewrite::kSynced);
}
