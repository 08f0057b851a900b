#include <cstdio>

#include "core/appliance_file.h"
#include "core/error.h"
#include "core/file_replace.h"
#include "core/file_rewrite.h"

namespace {
constexpr char kSource[] = "file_replace_content";
}  // namespace

int VLIBCFileReplaceContent(const char* szPath, const char* pData, int cbData) {
  if (szPath == nullptr || pData == nullptr || cbData < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const auto write = [&](std::FILE* out) {
    return std::fwrite(pData, 1, cbData, out) == static_cast<size_t>(cbData);
  };
  vemo::core::RewrittenFile file;
  vemo::core::FileRewrite rewrite;
  switch (vemo::core::BeginRewrite(szPath, vemo::core::IfMissing::kReport, &file, &rewrite)) {
    case vemo::core::OpenResult::kOpened:
      break;
    case vemo::core::OpenResult::kMissing:
      return vemo::core::CreateWithContent(file.path, write) < 0 ? -1 : 0;
    case vemo::core::OpenResult::kFailed:
      return -1;
  }
  if (!write(rewrite.out())) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  return rewrite.Commit(file.st, vemo::core::FileRewrite::kRemoveTemp) ? 0 : -1;
}
