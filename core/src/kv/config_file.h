// The pieces shared by the readers and writers of the configuration file formats
// (key-value and sectioned files): the parts of a definition line and storing a pair.
#ifndef VEMO_CORE_CONFIG_FILE_H_
#define VEMO_CORE_CONFIG_FILE_H_

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "core/file_rewrite.h"
#include "core/sz_hash.h"
#include "core/sz_list.h"
#include "platform/handles.h"

namespace vemo::core {

// Whether a line is a comment: '#' or ';' in column 0.
inline bool IsCommentLine(std::string_view line) {
  return !line.empty() && (line[0] == '#' || line[0] == ';');
}

// A line as the C string functions see it: up to its first NUL, without its newline.
std::string_view LineText(std::string_view line);

// The position just past the key of a definition line: the end of its first non-empty
// piece before a '=' (the line's end when it has no '=' after the key).
size_t KeyEnd(std::string_view text);

// The key of a definition line, trimmed by the VLIBCStrTrimSpace rule; "" for none.
std::string_view LineKey(std::string_view text);

// A quick test before LineKey: false when `line` cannot define `key`, because after its
// leading '=' and blanks neither the key nor a double quote and the key come next (the
// quote may enclose the key or belong to it). True says only that LineKey must decide.
bool MayDefineKey(std::string_view line, std::string_view key);

// Writes format(key, value); the format comes from the callers (NULL means "%s=%s\n").
bool WriteDefinition(std::FILE* out, const char* format, const char* key, const char* value);

// Splits a line (up to any NUL) at its first '=' into a trimmed key and value with
// VLIBCStrSepPair, through the empty working list *ppPair, and stores them in *ppHash.
// 1 when stored, 0 when the line holds no pair, -1 when storing failed.
int StorePair(std::string_view line, VEMO_SZ_LIST** ppPair, VEMO_SZ_HASH** ppHash);

}  // namespace vemo::core

// Applies the set and remove hashes to one line, writing a replacement to `out`: 1 when
// the line was replaced or is to be dropped (its key then removed from the hash), 0 when
// it is to be copied, -1 (0x0D00, 0x0200, 0x0B00, or a failed removal, logged).
int VLIBILineKeyMoveHash2File(const char* szLine, std::FILE* out, VEMO_SZ_HASH* pSet,
                              VEMO_SZ_HASH* pRemove, const char* szFormat);

#endif  // VEMO_CORE_CONFIG_FILE_H_
