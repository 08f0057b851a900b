#include <string>
#include <string_view>

#include "core/appliance_file.h"
#include "core/error.h"
#include "core/file_lines.h"
#include "core/line_reader.h"

namespace {
constexpr char kSource[] = "file_read_lines";
}  // namespace

int VLIBCFileReadLines(const char* szPath, VEMO_SZ_LIST** ppList) {
  if (szPath == nullptr || ppList == nullptr || *ppList == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::platform::File in = vemo::core::OpenForReading(szPath);
  if (!in) {
    return -1;
  }
  // The list gets the pieces that fgets with a 1024-byte buffer would give: a line in
  // parts of at most 1023 bytes, each up to its first NUL.
  constexpr size_t kPiece = 1023;
  vemo::core::LineReader lines(in.Stream("r"));
  std::string_view line;
  while (lines.Next(&line)) {
    for (size_t at = 0; at < line.size(); at += kPiece) {
      const std::string piece(line.substr(at, kPiece));
      if (VLIBCSzListPush(ppList, piece.c_str()) < 0) {
        return -1;
      }
    }
  }
  if (lines.failed()) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    return -1;
  }
  return 0;
}
