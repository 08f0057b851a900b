/*
 * Parses the parts of a definition line for the key-value readers and writers, and writes and
 * stores definitions. A key is what lies between any leading run of '=' and the next '=', trimmed
 * by TrimSpace. MayDefineKey is a cheap filter that lets callers skip most lines before the full
 * LineKey compare.
 */
#include "kv/config_file.h"

#include <cstring>

#include "core/str.h"
#include "str/trim_space.h"

namespace vemo::core {

std::string_view LineText(std::string_view line) {
  // Only one trailing newline is removed; a '\r' before it stays part of the text.
  line = line.substr(0, line.find('\0'));
  if (!line.empty() && line.back() == '\n') {
    line.remove_suffix(1);
  }
  return line;
}

size_t KeyEnd(std::string_view text) {
  // Leading '=' characters are skipped, so in "==a=b" the key ends at index 3, and "===" has no
  // key.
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
  // E.g. " name = v": start 0, KeyEnd 6, trimmed "name".
  return TrimSpace(text.substr(start, KeyEnd(text) - start));
}

namespace {

// Whether `text` begins with `key`; the last byte is compared first, as keys of one
// file often share their beginnings.
bool BeginsWith(std::string_view text, std::string_view key) {
  return text.size() >= key.size() &&
         (key.empty() || (text[key.size() - 1] == key.back() &&
                          std::memcmp(text.data(), key.data(), key.size()) == 0));
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

bool MayDefineKey(std::string_view line, std::string_view key) {
  size_t at = 0;
  // Skips leading '=' first and blanks second, matching where LineKey's trimmed key can begin.
  while (at < line.size() && line[at] == '=') {
    ++at;
  }
  while (at < line.size() && IsBlank(line[at])) {
    ++at;
  }
  if (at == line.size()) {
    // A line of only '=' and blanks can define nothing but the empty key.
    return key.empty();
  }
  line.remove_prefix(at);
  return BeginsWith(line, key) || (line[0] == '"' && BeginsWith(line.substr(1), key));
}

bool WriteDefinition(std::FILE* out, const char* format, const char* key, const char* value) {
  // fprintf returns a negative count on an output error.
  return std::fprintf(out, format != nullptr ? format : "%s=%s\n", key, value) >= 0;
}

int StorePair(std::string_view line, VEMO_SZ_LIST** ppPair, VEMO_SZ_HASH** ppHash) {
  // Copied so that the text is a NUL-terminated string ending at the first embedded NUL.
  const std::string text(line.substr(0, line.find('\0')));
  if (VLIBCStrSepPair(text.c_str(), ppPair) < 0) {
    return 0;
  }
  int stored = VLIBCSzHashSetValue(ppHash, VLIBCSzListGet(*ppPair, 0), VLIBCSzListGet(*ppPair, 1));
  // The list is emptied whatever the result, so it stays empty for the next line.
  VLIBCSzListRemoveAll(*ppPair);
  return stored < 0 ? -1 : 1;
}

}  // namespace vemo::core
