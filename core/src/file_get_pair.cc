/*
 * Loads every "key=value" line of a file into a hash the caller has already allocated. Each line
 * is read whole by LineReader, cut at its first NUL and newline, and split by VLIBCStrSepPair into
 * a reusable two-item list. Comment lines and lines without a pair are skipped. Returns the hash's
 * entry count, which includes any entries it held before the call.
 */
#include <string>

#include "config_file.h"
#include "core/error.h"
#include "core/key_value.h"
#include "core/str.h"
#include "line_reader.h"
#include "platform/env.h"
#include "platform/handles.h"
#include "sz_list_handle.h"

namespace {
constexpr char kSource[] = "file_get_pair";
}  // namespace

int VLIBCFileGetPair(const char* szPath, VEMO_SZ_HASH** ppHash) {
  if (szPath == nullptr || ppHash == nullptr || *ppHash == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::platform::UniqueFile in =
      vemo::core::OpenForReading(vemo::platform::Env::Current()->Resolve(szPath));
  if (!in) {
    return -1;
  }
  vemo::core::SzList pair(VLIBCSzListAlloc(512));
  if (!pair) {
    return -1;
  }
  vemo::core::LineReader lines(in.get());
  std::string_view line;
  while (lines.Next(&line)) {
    std::string text(vemo::core::LineText(line));
    if (vemo::core::IsCommentLine(text) || VLIBCStrSepPair(text.c_str(), pair.ref()) < 0) {
      continue;
    }
    int stored =
        VLIBCSzHashSetValue(ppHash, VLIBCSzListGet(pair.get(), 0), VLIBCSzListGet(pair.get(), 1));
    // Empties the list so that items 0 and 1 are the next line's key and value.
    VLIBCSzListRemoveAll(pair.get());
    if (stored < 0) {
      return -1;
    }
  }
  return (*ppHash)->nEntry;
}
