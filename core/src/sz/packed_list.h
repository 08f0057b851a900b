// The packed string list record as the appliance stores it in database files: the
// list block with its pointers turned into 32-bit big-endian offsets from the record
// start, whatever the host's pointer size and byte order.
//
//   word 0 block size   word 1 item count   word 2 free bytes   word 3 sort mode
//   word 4 string top   word 5 empty string (the record's last byte, NUL)
//   then one offset per item, free bytes, and the strings down to the record's end.
#ifndef VEMO_CORE_PACKED_LIST_H_
#define VEMO_CORE_PACKED_LIST_H_

#include <cstdint>

namespace vemo::core {

constexpr int kPackedHeaderWords = 6;
constexpr uint32_t kPackedHeaderBytes = 4 * kPackedHeaderWords;
constexpr uint32_t kPackedPointer = 4;

inline void StoreBigEndian32(unsigned char* at, uint32_t value) {
  at[0] = static_cast<unsigned char>(value >> 24);
  at[1] = static_cast<unsigned char>(value >> 16);
  at[2] = static_cast<unsigned char>(value >> 8);
  at[3] = static_cast<unsigned char>(value);
}

inline uint32_t LoadBigEndian32(const unsigned char* at) {
  return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
         static_cast<uint32_t>(at[2]) << 8 | static_cast<uint32_t>(at[3]);
}

}  // namespace vemo::core

#endif  // VEMO_CORE_PACKED_LIST_H_
