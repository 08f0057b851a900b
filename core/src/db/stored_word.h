// The 32-bit words of a database file's meta page. The B-tree library writes them in
// the byte order of the machine that created the file (the appliance's is big-endian)
// and reads files of either order, so a reader outside the library tries both.
#ifndef VEMO_CORE_DB_STORED_WORD_H_
#define VEMO_CORE_DB_STORED_WORD_H_

#include <cstdint>

namespace vemo::core {

// The word of the four bytes at `at`, most significant byte first when `big_endian`.
inline uint32_t StoredWord(const unsigned char* at, bool big_endian) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    value |= static_cast<uint32_t>(at[i]) << (big_endian ? 24 - 8 * i : 8 * i);
  }
  return value;
}

}  // namespace vemo::core

#endif  // VEMO_CORE_DB_STORED_WORD_H_
