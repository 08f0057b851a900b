/*
 * Rewrites `szFile` through a FileRewrite, copying every line except those of each section whose
 * header matches `szSection`. Of those sections only the comment lines are kept. With
 * VLIBC_SECTION_REPLACE, each matching header is replaced by the hash, written as a section named
 * `szNewName` or, when that is null, the old name. Without it the section is dropped, header
 * included. ModifySections returns 1 when a header matched and 0 when none did.
 */
#include <string>

#include "core/appliance_file.h"
#include "core/error.h"
#include "core/file_rewrite.h"
#include "core/line_reader.h"
#include "core/section.h"
#include "kv/config_file.h"

namespace {
constexpr char kSource[] = "file_modify_section";
}  // namespace

namespace vemo::core {

int ModifySections(std::FILE* in, std::FILE* out, const char* section, const char* new_name,
                   VEMO_SZ_HASH* hash, int flags, const char* format) {
  const bool replace = (flags & VLIBC_SECTION_REPLACE) != 0;
  LineReader lines(in);
  std::string_view line;
  bool matched = false;
  bool inside = false;
  while (lines.Next(&line)) {
    const int length = static_cast<int>(line.size());
    // The matching header is never copied; with replace, the hash takes its place.
    if (VLIBCFileMatchSection(line.data(), length, section) == 1) {
      matched = inside = true;
      if (replace &&
          VLIBCSzHash2File(out, new_name != nullptr ? new_name : section, hash, format) < 0) {
        return -1;
      }
      continue;
    }
    // Any other header ends the changed section and is copied like any other line.
    if (VLIBCFileIsSectionLine(line.data(), length)) {
      inside = false;
    } else if (inside && !IsCommentLine(line)) {
      continue;  // an entry or blank line of the changed section
    }
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) {
      VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
      return -1;
    }
  }
  if (lines.failed()) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    return -1;
  }
  return matched ? 1 : 0;
}

}  // namespace vemo::core

int VLIBCFileModifySection(const char* szFile, const char* szSection, const char* szNewName,
                           VEMO_SZ_HASH* pHash, int flags, const char* szFormat) {
  if (szFile == nullptr || szSection == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::core::RewrittenFile file;
  vemo::core::FileRewrite rewrite;
  if (vemo::core::BeginRewrite(szFile, vemo::core::IfMissing::kFail, &file, &rewrite) !=
      vemo::core::OpenResult::kOpened) {
    return -1;
  }
  const int matched = vemo::core::ModifySections(file.in, rewrite.out(), szSection, szNewName,
                                                 pHash, flags, szFormat);
  // Commit also runs when nothing matched, so an unchanged copy replaces the file, and 0 comes
  // back with a not-found error.
  if (matched < 0 || !rewrite.Commit(file.st)) {
    return -1;
  }
  if (matched == 0) {
    VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
    return 0;
  }
  return 1;
}
