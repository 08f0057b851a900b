#include "kv/config_file.h"

#include "core/str.h"
#include "str/trim_space.h"

namespace vemo::core {

std::string_view LineText(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  if (!line.empty() && line.back() == '\n') {
    line.remove_suffix(1);
  }
  return line;
}

size_t KeyEnd(std::string_view text) {
  size_t start = text.find_first_not_of('=');
  if (start == std::string_view::npos) {
    return text.size();
  }
  size_t equals = text.find('=', start);
  return equals == std::string_view::npos ? text.size() : equals;
}

std::string_view LineKey(std::string_view text) {
  size_t start = text.find_first_not_of('=');
  if (start == std::string_view::npos) {
    return std::string_view();
  }
  return TrimSpace(text.substr(start, KeyEnd(text) - start));
}

bool MayDefineKey(std::string_view line, std::string_view key) {
  const size_t at = line.find_first_not_of(" \t\r\n", line.find_first_not_of('='));
  if (at == std::string_view::npos) {
    return key.empty();
  }
  line.remove_prefix(at);
  return line.substr(0, key.size()) == key || (line[0] == '"' && line.substr(1, key.size()) == key);
}

bool WriteDefinition(std::FILE* out, const char* format, const char* key, const char* value) {
  return std::fprintf(out, format != nullptr ? format : "%s=%s\n", key, value) >= 0;
}

int StorePair(std::string_view line, VEMO_SZ_LIST** ppPair, VEMO_SZ_HASH** ppHash) {
  const std::string text(line.substr(0, line.find('\0')));
  if (VLIBCStrSepPair(text.c_str(), ppPair) < 0) {
    return 0;
  }
  int stored = VLIBCSzHashSetValue(ppHash, VLIBCSzListGet(*ppPair, 0), VLIBCSzListGet(*ppPair, 1));
  VLIBCSzListRemoveAll(*ppPair);
  return stored < 0 ? -1 : 1;
}

}  // namespace vemo::core
