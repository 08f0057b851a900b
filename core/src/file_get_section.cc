/*
 * Loads the pairs of one section of a sectioned file into a hash the caller allocated. Lines are
 * read until VLIBCFileMatchSection accepts one as the header of szSection. The lines after it are
 * then split by VLIBCStrSepPair and stored until a line begins with '['. When the section is
 * missing, the first loop consumes the whole file and the hash is left as it was; the result is
 * the hash's entry count.
 */
#include <string>

#include "config_file.h"
#include "core/error.h"
#include "core/section.h"
#include "core/str.h"
#include "line_reader.h"
#include "platform/env.h"
#include "platform/handles.h"
#include "sz_list_handle.h"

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
  vemo::platform::UniqueFile in =
      vemo::core::OpenForReading(vemo::platform::Env::Current()->Resolve(szFile));
  if (!in) {
    return -1;
  }
  vemo::core::LineReader lines(in.get());
  std::string_view line;
  while (lines.Next(&line)) {
    if (VLIBCFileMatchSection(line.data(), static_cast<int>(line.size()), szSection) == 1) {
      break;
    }
  }
  // Only the first section of that name is read, up to the next line starting with '['.
  while (lines.Next(&line) && line[0] != '[') {
    // Cut at the first NUL so that VLIBCStrSepPair sees what a C string would; the newline is left
    // in.
    std::string text(line.substr(0, line.find('\0')));
    if (VLIBCStrSepPair(text.c_str(), pair.ref()) < 0) {
      continue;
    }
    int stored =
        VLIBCSzHashSetValue(ppHash, VLIBCSzListGet(pair.get(), 0), VLIBCSzListGet(pair.get(), 1));
    VLIBCSzListRemoveAll(pair.get());
    if (stored < 0) {
      return -1;
    }
  }
  return (*ppHash)->nEntry;
}
