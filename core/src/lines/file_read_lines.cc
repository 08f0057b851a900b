#include <cstdio>

#include "core/appliance_file.h"
#include "core/error.h"
#include "core/file_lines.h"
#include "file/line_reader.h"

namespace {
constexpr char kSource[] = "file_read_lines";
}  // namespace

int VLIBCFileReadLines(const char* szPath, VEMO_SZ_LIST** ppList) {
  if (szPath == nullptr || ppList == nullptr || *ppList == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::platform::UniqueFile in = vemo::core::OpenForReading(szPath);
  if (!in) {
    return -1;
  }
  char piece[1024];
  while (std::fgets(piece, sizeof piece, in.get()) != nullptr) {
    if (VLIBCSzListPush(ppList, piece) < 0) {
      return -1;
    }
  }
  if (std::ferror(in.get())) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    return -1;
  }
  return 0;
}
