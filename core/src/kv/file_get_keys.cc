/*
 * Loads key-value pairs from a file whose key and value are split by any of the caller's separator
 * characters, both trimmed. With a non-empty key list, only listed keys are stored. A working copy
 * of the list loses each key as it is found, so only the first line of each listed key counts and
 * reading stops once all are found. Returns the hash's entry count, including entries it held
 * before the call.
 */
#include <memory>
#include <string>

#include "core/appliance_file.h"
#include "core/container_handle.h"
#include "core/error.h"
#include "core/key_value.h"
#include "core/line_reader.h"
#include "core/log.h"
#include "core/str.h"
#include "kv/config_file.h"
#include "platform/file.h"
#include "str/trim_space.h"

namespace {
constexpr char kSource[] = "file_get_keys";
}  // namespace

int VLIBCFileGetKeys(const char* szPath, const VEMO_SZ_LIST* pKeys, VEMO_SZ_HASH** ppHash,
                     const char* szSeparators) {
  if (szPath == nullptr || ppHash == nullptr || *ppHash == nullptr || szSeparators == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::core::SzList wanted(VLIBCSzListAlloc(512));
  if (!wanted) {
    return -1;
  }
  vemo::platform::File in = vemo::core::OpenForReading(szPath);
  if (!in) {
    return -1;
  }
  const bool listed = pKeys != nullptr && pKeys->nItem > 0;
  // Merging pKeys into the fresh empty list yields a copy that can be shrunk without touching the
  // caller's list.
  if (listed && VLIBCSzListOr(wanted.ref(), pKeys, 0) == nullptr) {
    vemo::Log(LOG_ERR, "%s:%d VLIBCSzListOr() failed!! vemoerr=[0x%04X]", kSource, __LINE__,
              VLIBCErrorCode());
    return -1;
  }
  vemo::core::LineReader lines(in.Stream("r"));
  std::string_view line;
  while (lines.Next(&line)) {
    std::string text(vemo::core::LineText(line));
    if (vemo::core::IsCommentLine(text)) {
      continue;
    }
    char* cursor = text.data();
    char* token = VLIBCStrSepNonEmpty(&cursor, szSeparators);
    // A line that yields no token, or leaves nothing after the split, has no value and is skipped.
    if (token == nullptr || cursor == nullptr) {
      continue;
    }
    const std::string key(vemo::core::TrimSpace(token));
    const std::string value(vemo::core::TrimSpace(cursor));
    if (listed) {
      int index = VLIBCSzListFind(wanted.get(), key.c_str());
      // A negative index means either not listed or already stored, as found keys leave the list.
      if (index < 0) {
        continue;
      }
      VLIBCSzListRemove(wanted.get(), index);
    }
    if (VLIBCSzHashSetValue(ppHash, key.c_str(), value.c_str()) < 0) {
      return -1;
    }
    if (listed && wanted.get()->nItem == 0) {
      break;
    }
  }
  return (*ppHash)->nEntry;
}
