#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/container_handle.h"
#include "core/error.h"
#include "core/key_value.h"
#include "core/log.h"
#include "file/line_reader.h"
#include "kv/config_file.h"
#include "platform/env.h"
#include "platform/handles.h"

namespace {
constexpr char kSource[] = "file_set_keys";
}  // namespace

int VLIBCFileSetKeys(const char* szPath, VEMO_SZ_HASH* pSet, VEMO_SZ_HASH* pRemove,
                     const char* szFormat) {
  if (szPath == nullptr || pSet == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const std::string path = vemo::platform::Env::Current()->Resolve(szPath);
  vemo::platform::UniqueFile in(std::fopen(path.c_str(), "r"));
  struct stat st = {};
  vemo::core::FileRewrite rewrite;
  if (in) {
    if (!vemo::core::BeginRewrite(in.get(), path, &st, &rewrite)) {
      return -1;
    }
  } else {
    // A new file: mode 0644, owned by the caller's real user and group.
    st.st_mode = 0644;
    st.st_uid = getuid();
    st.st_gid = getgid();
    if (!rewrite.Begin(path)) {
      return -1;
    }
  }
  int changes = 0;
  bool ends_line = true;  // what was written so far is empty or ends with a newline
  if (in) {
    vemo::core::LineReader lines(in.get());
    std::string_view line;
    while (lines.Next(&line)) {
      std::string text(line.substr(0, line.find('\0')));
      int moved = VLIBILineKeyMoveHash2File(text.c_str(), rewrite.out(), pSet, pRemove, szFormat);
      if (moved < 0) {
        vemo::Log(LOG_ERR, "%s:%d VLIBILineKeyMoveHash2File() failed! szBuf=%s, szFormat=%s",
                  kSource, __LINE__, text.c_str(), szFormat != nullptr ? szFormat : "(null)");
        return -1;
      }
      if (moved == 1) {
        ++changes;
        continue;
      }
      if (std::fwrite(line.data(), 1, line.size(), rewrite.out()) != line.size()) {
        VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
        return -1;
      }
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
  // A last line without its newline is ended first, so that it keeps its value.
  if (keys.get()->nItem > 0 && !ends_line && std::fputc('\n', rewrite.out()) == EOF) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  for (int i = 0; i < keys.get()->nItem; ++i) {
    const char* key = VLIBCSzListGet(keys.get(), i);
    if (!vemo::core::WriteDefinition(rewrite.out(), szFormat, key,
                                     VLIBCSzHashGetValue(pSet, key))) {
      VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
      return -1;
    }
    ++changes;
  }
  return rewrite.Commit(st) ? changes : -1;
}
