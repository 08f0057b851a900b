// Reading the keys of the version records: a key counts as missing when it is absent,
// the file cannot be read or the value does not fit its buffer; numbers are signed
// decimal with leading blanks and a sign allowed, ending at the first other character
// (no digits: 0), held to the range of their type.
#ifndef VEMO_UPDATER_VERSION_KEYS_H_
#define VEMO_UPDATER_VERSION_KEYS_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace vemo::updater {

// Reads `key` of the key-value file `path` (an appliance path) into `value` of `size`
// bytes; false when the key counts as missing.
bool ReadVersionKey(const std::string& path, const char* key, char* value, size_t size);

// One key to read, its buffer and the text that reports it missing.
struct VersionKey {
  const char* key;
  char* value;
  size_t size;
  const char* missing;
};

// Reads the keys in order; the `missing` text of the first one missing, else nullptr.
const char* ReadVersionKeys(const std::string& path, std::initializer_list<VersionKey> keys);

int32_t VersionNumber(const char* text);
int64_t VersionSize(const char* text);

// a + b for sizes read from a VERSION file, held to the range of int64_t.
int64_t AddSizes(int64_t a, int64_t b);

// major × 100 + (minor mod 100).
int32_t CombinedVersion(int32_t major, int32_t minor);

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_VERSION_KEYS_H_
