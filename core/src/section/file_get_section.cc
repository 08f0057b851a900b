/*
 * Reads the entries of section `szSection` of `szFile` into the caller's hash and returns the
 * hash's entry count. The first loop skips to the matching header. The second stores each
 * following line until the next line that starts with '['.
 */
#include <string>

#include "core/appliance_file.h"
#include "core/container_handle.h"
#include "core/error.h"
#include "core/line_reader.h"
#include "core/section.h"
#include "core/str.h"
#include "kv/config_file.h"
#include "platform/file.h"
#include "section/section_scan.h"

namespace {
constexpr char kSource[] = "file_get_section";
}  // namespace

int VLIBCFileGetSection(const char* szFile, const char* szSection, VEMO_SZ_HASH** ppHash) {
  if (szFile == nullptr || szSection == nullptr || ppHash == nullptr || *ppHash == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::core::SzList pair(VLIBCSzListAlloc(512));
  if (!pair) {
    return -1;
  }
  vemo::platform::File in = vemo::core::OpenForReading(szFile);
  if (!in) {
    return -1;
  }
  vemo::core::LineReader lines(in.Stream("r"));
  std::string_view line;
  // When no header matches, this loop uses up every line and the next reads none, so the count is
  // that of the hash as passed in.
  while (vemo::core::NextHeaderLine(&lines, &line) &&
         VLIBCFileMatchSection(line.data(), static_cast<int>(line.size()), szSection) != 1) {
  }
  // Only the first section of that name is read, up to the next line starting with '['.
  while (lines.Next(&line) && line[0] != '[') {
    if (vemo::core::StorePair(line, pair.ref(), ppHash) < 0) {
      return -1;
    }
  }
  return (*ppHash)->nEntry;
}
