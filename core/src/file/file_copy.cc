/*
 * Copies a file by reading all of the source into memory and handing it to FileReplaceContent,
 * which writes the destination through a temporary file. An existing destination keeps its owner
 * and mode. Only a new one gets 0666, or the source's permission bits in FileCopyWithMode.
 */
#include <climits>
#include <cstdio>
#include <string>

#include "core/appliance_file.h"
#include "core/error.h"
#include "core/file_replace.h"

namespace {

constexpr char kSource[] = "file_copy";

// Copies the content of `source` to `dest`; a new `dest` gets the permission bits of
// `source` when `source_mode` is set, else 0666 (both less the umask).
int Copy(const char* source, const char* dest, vemo::core::FileRewrite::Durability durability,
         bool source_mode) {
  if (source == nullptr || dest == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::platform::File in = vemo::core::OpenForReading(source);
  if (!in) {
    return -1;
  }
  std::string content;
  char buffer[4096];
  // Reads 4096-byte chunks until fread gives 0, which happens both at end of file and on an error;
  // ferror below tells the two apart.
  for (size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, in.Stream("r"))) > 0;) {
    content.append(buffer, n);
  }
  struct stat st = {};
  // FileReplaceContent takes an int size, so content longer than INT_MAX is refused.
  if (std::ferror(in.Stream("r")) != 0 || content.size() > INT_MAX || in.Status(&st) != 0) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    return -1;
  }
  return vemo::core::FileReplaceContent(dest, content.data(), static_cast<int>(content.size()),
                                        durability, source_mode ? st.st_mode & 0777 : 0666);
}

}  // namespace

namespace vemo::core {

int FileCopy(const char* source, const char* dest, FileRewrite::Durability durability) {
  return Copy(source, dest, durability, false);
}

int FileCopyWithMode(const char* source, const char* dest) {
  return Copy(source, dest, FileRewrite::kSynced, true);
}

}  // namespace vemo::core

int VLIBCFileCopy(const char* szSource, const char* szDest) {
  return vemo::core::FileCopy(szSource, szDest, vemo::core::FileRewrite::kSynced);
}
