#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/error.h"
#include "core/key_value.h"
#include "file/line_reader.h"
#include "kv/config_file.h"
#include "platform/env.h"
#include "platform/handles.h"

namespace {

constexpr char kSource[] = "file_set_key_value";

// Writes a file that does not exist yet directly, with its one definition.
int CreateWithDefinition(const std::string& path, const char* key, const char* value,
                         const char* format) {
  vemo::platform::UniqueFile out(std::fopen(path.c_str(), "w"));
  if (!out) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return -1;
  }
  if (!vemo::core::WriteDefinition(out.get(), format, key, value) || std::fflush(out.get()) != 0 ||
      fsync(fileno(out.get())) != 0 || std::fclose(out.release()) != 0) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  return 1;
}

}  // namespace

int VLIBCFileSetKeyValue(const char* szPath, const char* szKey, const char* szValue,
                         const char* szFormat) {
  if (szPath == nullptr || szKey == nullptr || szValue == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const std::string path = vemo::platform::Env::Current()->Resolve(szPath);
  vemo::platform::UniqueFile in(std::fopen(path.c_str(), "r"));
  if (!in) {
    // Only a file that does not exist is created: one that cannot be read is not
    // overwritten.
    if (errno != ENOENT) {
      VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
      return -1;
    }
    return CreateWithDefinition(path, szKey, szValue, szFormat);
  }
  struct stat st;
  vemo::core::FileRewrite rewrite;
  if (!vemo::core::BeginRewrite(in.get(), path, &st, &rewrite)) {
    return -1;
  }
  vemo::core::LineReader lines(in.get());
  std::string_view line;
  bool replaced = false;
  bool ends_line = true;  // the file is empty or its last line has its newline
  bool written = true;
  while (written && lines.Next(&line)) {
    ends_line = line.back() == '\n';
    std::string_view text = vemo::core::LineText(line);
    if (vemo::core::IsCommentLine(text) || vemo::core::LineKey(text) != szKey) {
      written = std::fwrite(line.data(), 1, line.size(), rewrite.out()) == line.size();
    } else if (!replaced) {
      // The file keeps its own spelling of the key, blanks and quotes included.
      std::string own_key(text.substr(0, vemo::core::KeyEnd(text)));
      written = vemo::core::WriteDefinition(rewrite.out(), szFormat, own_key.c_str(), szValue);
      replaced = true;
    }
  }
  if (written && !replaced) {
    if (!ends_line) {
      written = std::fputc('\n', rewrite.out()) != EOF;
    }
    written = written && vemo::core::WriteDefinition(rewrite.out(), szFormat, szKey, szValue);
  }
  if (!written || lines.failed()) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  return rewrite.Commit(st, vemo::core::FileRewrite::kRemoveTemp) ? 1 : -1;
}
