#include <climits>
#include <cstdio>
#include <string>

#include "core/appliance_file.h"
#include "core/error.h"
#include "core/file_replace.h"

namespace {
constexpr char kSource[] = "file_copy";
}  // namespace

int VLIBCFileCopy(const char* szSource, const char* szDest) {
  if (szSource == nullptr || szDest == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::platform::UniqueFile in = vemo::core::OpenForReading(szSource);
  if (!in) {
    return -1;
  }
  std::string content;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) {
    content.append(buffer, n);
  }
  if (std::ferror(in.get()) != 0 || content.size() > INT_MAX) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    return -1;
  }
  return VLIBCFileReplaceContent(szDest, content.data(), static_cast<int>(content.size()));
}
