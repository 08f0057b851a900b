/*
 * Loads every "key=value" line of a file into a hash the caller allocated, through StorePair and a
 * reusable two-item list. Comment lines are skipped, as are lines without a pair. The first failed
 * store returns -1; otherwise the hash's entry count is returned.
 */
#include <string>

#include "core/appliance_file.h"
#include "core/container_handle.h"
#include "core/error.h"
#include "core/key_value.h"
#include "core/line_reader.h"
#include "core/str.h"
#include "kv/config_file.h"
#include "platform/file.h"

namespace {
constexpr char kSource[] = "file_get_pair";
}  // namespace

int VLIBCFileGetPair(const char* szPath, VEMO_SZ_HASH** ppHash) {
  if (szPath == nullptr || ppHash == nullptr || *ppHash == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::platform::File in = vemo::core::OpenForReading(szPath);
  if (!in) {
    return -1;
  }
  vemo::core::SzList pair(VLIBCSzListAlloc(512));
  if (!pair) {
    return -1;
  }
  vemo::core::LineReader lines(in.Stream("r"));
  std::string_view line;
  while (lines.Next(&line)) {
    if (!vemo::core::IsCommentLine(line) && vemo::core::StorePair(line, pair.ref(), ppHash) < 0) {
      return -1;
    }
  }
  return (*ppHash)->nEntry;
}
