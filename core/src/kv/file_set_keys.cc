#include <cstdio>
#include <string>

#include "core/appliance_file.h"
#include "core/container_handle.h"
#include "core/error.h"
#include "core/file_rewrite.h"
#include "core/key_value.h"
#include "core/line_reader.h"
#include "core/log.h"
#include "kv/config_file.h"

namespace {
constexpr char kSource[] = "file_set_keys";
}  // namespace

// Applies a set hash and an optional remove hash to a key-value file through a copying rewrite.
// Each line goes to VLIBILineKeyMoveHash2File, which rewrites or drops it and takes its key out of
// the hash used. Other lines are copied. The keys still in pSet are then appended, and a missing
// file is created from them alone. Both hashes are changed in the process. Returns the lines
// rewritten or dropped plus the keys appended.
int VLIBCFileSetKeys(const char* szPath, VEMO_SZ_HASH* pSet, VEMO_SZ_HASH* pRemove,
                     const char* szFormat) {
  if (szPath == nullptr || pSet == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::core::RewrittenFile file;
  vemo::core::FileRewrite rewrite;
  const vemo::core::OpenResult opened =
      vemo::core::BeginRewrite(szPath, vemo::core::IfMissing::kReport, &file, &rewrite);
  if (opened == vemo::core::OpenResult::kFailed) {
    return -1;
  }
  int changes = 0;
  bool ends_line = true;  // what was written so far is empty or ends with a newline
  if (opened == vemo::core::OpenResult::kOpened) {
    vemo::core::LineReader lines(file.in);
    std::string_view line;
    while (lines.Next(&line)) {
      std::string text(line.substr(0, line.find('\0')));
      int moved = VLIBILineKeyMoveHash2File(text.c_str(), rewrite.out(), pSet, pRemove, szFormat);
      if (moved < 0) {
        vemo::Log(LOG_ERR, "%s:%d VLIBILineKeyMoveHash2File() failed! szBuf=%s, szFormat=%s",
                  kSource, __LINE__, text.c_str(), szFormat != nullptr ? szFormat : "(null)");
        return -1;
      }
      // The key has left its hash, so a second line with the same key is copied unchanged.
      if (moved == 1) {
        ++changes;
        continue;
      }
      if (std::fwrite(line.data(), 1, line.size(), rewrite.out()) != line.size()) {
        VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
        return -1;
      }
      // Only copied lines update this, as a rewritten line is written by the format.
      ends_line = line.back() == '\n';
    }
    if (lines.failed()) {
      VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
      return -1;
    }
  }
  // What the file did not define is appended, in the hash's slot order.
  vemo::core::SzList keys(VLIBCSzListAlloc(1024));
  if (!keys || VLIBCSzHashEnumKey(pSet, keys.ref()) < 0) {
    vemo::Log(LOG_ERR, "%s:%d VLIBCSzHashEnumKey() failed!", kSource, __LINE__);
    return -1;
  }
  const auto append = [&](std::FILE* out) {
    // A last line without its newline is ended first, so that it keeps its value.
    if (keys.get()->nItem > 0 && !ends_line && std::fputc('\n', out) == EOF) {
      return false;
    }
    for (int i = 0; i < keys.get()->nItem; ++i) {
      const char* key = VLIBCSzListGet(keys.get(), i);
      if (!vemo::core::WriteDefinition(out, szFormat, key, VLIBCSzHashGetValue(pSet, key))) {
        return false;
      }
    }
    return true;
  };
  // Counted before the write so that the missing-file and rewrite paths return the same total.
  changes += keys.get()->nItem;
  if (opened == vemo::core::OpenResult::kMissing) {
    return vemo::core::CreateWithContent(file.path, append) < 0 ? -1 : changes;
  }
  if (!append(rewrite.out())) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  return rewrite.Commit(file.st) ? changes : -1;
}
