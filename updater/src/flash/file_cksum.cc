/*
 * Computes the POSIX cksum value of a file in-process. Bytes go through an MSB-first CRC-32 eight
 * at a time, using tables built at compile time, and then the length is fed in. The complemented
 * CRC and the length are printed as decimal strings.
 */
#include "flash/file_cksum.h"

#include <fcntl.h>

#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/file.h"

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7u;

// Eight tables for a slice of eight bytes at a time: table[0] takes one byte through
// the CRC register, table[k] a byte followed by k zero bytes.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcTables MakeTables() {
  CrcTables tables{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i << 24;
    for (int bit = 0; bit < 8; ++bit) {
      // Shifts each bit out at the top and folds in the polynomial when that bit was set, which
      // makes the CRC MSB-first.
      c = (c & 0x80000000u) != 0 ? (c << 1) ^ kPolynomial : c << 1;
    }
    tables[0][i] = c;
  }
  for (size_t k = 1; k < tables.size(); ++k) {
    for (uint32_t i = 0; i < 256; ++i) {
      const uint32_t c = tables[k - 1][i];
      // Table k is table k-1 advanced through one more zero byte, so a single lookup accounts for
      // a byte and the k zero bytes after it.
      tables[k][i] = (c << 8) ^ tables[0][c >> 24];
    }
  }
  return tables;
}

constexpr CrcTables kTables = MakeTables();

uint32_t AddByte(uint32_t crc, unsigned char byte) {
  return (crc << 8) ^ kTables[0][(crc >> 24) ^ byte];
}

uint32_t AddBytes(uint32_t crc, const unsigned char* bytes, size_t count) {
  for (; count >= 8; bytes += 8, count -= 8) {
    // The first four bytes are folded into the register, and then the eight lookups together
    // advance it over all eight bytes.
    crc ^= uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 |
           uint32_t{bytes[3]};
    crc = kTables[7][crc >> 24] ^ kTables[6][(crc >> 16) & 0xFF] ^ kTables[5][(crc >> 8) & 0xFF] ^
          kTables[4][crc & 0xFF] ^ kTables[3][bytes[4]] ^ kTables[2][bytes[5]] ^
          kTables[1][bytes[6]] ^ kTables[0][bytes[7]];
  }
  for (; count > 0; ++bytes, --count) {
    crc = AddByte(crc, *bytes);
  }
  return crc;
}

}  // namespace

bool FileCksum(const vemo::platform::Path& path, char* crc, char* length) {
  vemo::platform::File file = vemo::platform::File::Open(path, O_RDONLY);
  if (!file) {
    return false;
  }
  constexpr size_t kBlock = 65536;
  const std::unique_ptr<unsigned char[]> block(new unsigned char[kBlock]);
  uint32_t sum = 0;
  unsigned long long bytes = 0;
  for (;;) {
    const ssize_t count = file.Read(block.get(), kBlock);
    if (count < 0) {
      return false;
    }
    if (count == 0) {
      break;
    }
    sum = AddBytes(sum, block.get(), static_cast<size_t>(count));
    bytes += static_cast<unsigned long long>(count);
  }
  // The length goes in least significant byte first, using only as many bytes as it needs: 300
  // (0x12C) adds 0x2C and then 0x01, and an empty file adds none.
  for (unsigned long long n = bytes; n != 0; n >>= 8) {
    sum = AddByte(sum, static_cast<unsigned char>(n & 0xFF));
  }
  std::snprintf(crc, 16, "%" PRIu32, static_cast<uint32_t>(~sum));
  std::snprintf(length, 16, "%llu", bytes);
  return true;
}
