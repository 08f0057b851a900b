#include <climits>
#include <cstdio>
#include <string>

#include "core/appliance_file.h"
#include "core/error.h"
#include "core/file_replace.h"

namespace {
constexpr char kSource[] = "file_copy";
}  // namespace

namespace vemo::core {

int FileCopy(const char* source, const char* dest, FileRewrite::Durability durability) {
  if (source == nullptr || dest == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  platform::File in = OpenForReading(source);
  if (!in) {
    return -1;
  }
  std::string content;
  char buffer[4096];
  for (size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, in.Stream("r"))) > 0;) {
    content.append(buffer, n);
  }
  if (std::ferror(in.Stream("r")) != 0 || content.size() > INT_MAX) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    return -1;
  }
  return FileReplaceContent(dest, content.data(), static_cast<int>(content.size()), durability);
}

}  // namespace vemo::core

int VLIBCFileCopy(const char* szSource, const char* szDest) {
  return vemo::core::FileCopy(szSource, szDest, vemo::core::FileRewrite::kSynced);
}
