/*
 * Sets a key to a value in a key-value file through a copying rewrite. A missing file is created
 * holding only the definition. The first definition is rewritten in place and later ones of the
 * same key are dropped. When there is none, the definition is appended, after ending an
 * unterminated last line. Returns 1 or -1.
 */
#include <cstdio>
#include <string>

#include "core/appliance_file.h"
#include "core/error.h"
#include "core/file_rewrite.h"
#include "core/key_value.h"
#include "core/line_reader.h"
#include "kv/config_file.h"

namespace {
constexpr char kSource[] = "file_set_key_value";
}  // namespace

int VLIBCFileSetKeyValue(const char* szPath, const char* szKey, const char* szValue,
                         const char* szFormat) {
  if (szPath == nullptr || szKey == nullptr || szValue == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::core::RewrittenFile file;
  vemo::core::FileRewrite rewrite;
  switch (vemo::core::BeginRewrite(szPath, vemo::core::IfMissing::kReport, &file, &rewrite)) {
    case vemo::core::OpenResult::kOpened:
      break;
    case vemo::core::OpenResult::kMissing:
      return vemo::core::CreateWithContent(file.path, [&](std::FILE* out) {
        return vemo::core::WriteDefinition(out, szFormat, szKey, szValue);
      });
    case vemo::core::OpenResult::kFailed:
      return -1;
  }
  vemo::core::LineReader lines(file.in);
  std::string_view line;
  bool replaced = false;
  bool ends_line = true;  // the file is empty or its last line has its newline
  bool written = true;
  while (written && lines.Next(&line)) {
    // Safe because Next never yields an empty line.
    ends_line = line.back() == '\n';
    std::string_view text = vemo::core::LineText(line);
    if (vemo::core::IsCommentLine(text) || vemo::core::LineKey(text) != szKey) {
      // Lines after the first definition of the key fall through both branches, so nothing is
      // written for them and they are dropped.
      written = std::fwrite(line.data(), 1, line.size(), rewrite.out()) == line.size();
    } else if (!replaced) {
      // The file keeps its own spelling of the key, blanks and quotes included.
      std::string own_key(text.substr(0, vemo::core::KeyEnd(text)));
      // E.g. "  name = old\n" has KeyEnd 7, so the default format writes "  name =new\n".
      written = vemo::core::WriteDefinition(rewrite.out(), szFormat, own_key.c_str(), szValue);
      replaced = true;
    }
  }
  if (written && !replaced) {
    // Without this newline the definition would join the last line, e.g. "a=1" followed by "b=2\n"
    // would become "a=1b=2".
    if (!ends_line) {
      written = std::fputc('\n', rewrite.out()) != EOF;
    }
    written = written && vemo::core::WriteDefinition(rewrite.out(), szFormat, szKey, szValue);
  }
  if (!written || lines.failed()) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  return rewrite.Commit(file.st, vemo::core::FileRewrite::kRemoveTemp) ? 1 : -1;
}
