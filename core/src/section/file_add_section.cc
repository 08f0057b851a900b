/*
 * Appends section `szSection` with the entries of `pHash` to the appliance file `szFile`, unless a
 * header of that name is already present. Returns 1 when it appended, 0 when the section was
 * present, and -1 on failure.
 */
#include <cstdio>

#include "core/error.h"
#include "core/line_reader.h"
#include "core/section.h"
#include "platform/file.h"
#include "platform/path.h"

namespace {
constexpr char kSource[] = "file_add_section";
}  // namespace

int VLIBCFileAddSection(const char* szFile, const char* szSection, VEMO_SZ_HASH* pHash,
                        const char* szFormat) {
  if (szFile == nullptr || szSection == nullptr || pHash == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // In "a+" mode every write goes to the end of the file, whatever has been read.
  vemo::platform::File file =
      vemo::platform::File::OpenStream(vemo::platform::Path::Appliance(szFile), "a+");
  std::FILE* stream = file.Stream("a+");
  if (stream == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return -1;
  }
  vemo::core::LineReader lines(stream);
  std::string_view line;
  bool ends_line = false;  // an empty file also gets a line break first
  while (lines.Next(&line)) {
    if (VLIBCFileMatchSection(line.data(), static_cast<int>(line.size()), szSection) == 1) {
      return 0;
    }
    // Notes whether the last line read ends in a newline, so that the new header cannot join an
    // unterminated last line.
    ends_line = line.back() == '\n';
  }
  if (lines.failed()) {
    return -1;
  }
  if (!ends_line && std::fputc('\n', stream) == EOF) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  if (VLIBCSzHash2File(stream, szSection, pHash, szFormat) < 0) {
    return -1;
  }
  if (file.Sync() != 0) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  return 1;
}
