#include "crypt/crypt_tables.h"

#include <utility>

namespace vemo::core {
namespace {

// The cipher's key and the generator's first value. Every component that reads or
// writes the stored passwords uses exactly these: they obscure the passwords and are
// not a secret.
constexpr char kCryptKey[] = "vemo@notify#1";
constexpr int32_t kCryptSeed = 123;
constexpr int kKeyLength = sizeof kCryptKey - 1;
static_assert(kKeyLength == 13, "the cipher's key has 13 characters");

// The generator works on a signed 32-bit number whose arithmetic wraps.
int32_t Wrap(uint32_t value) {
  return static_cast<int32_t>(value);
}

}  // namespace

CryptTables BuildCryptTables() {
  int32_t s = kCryptSeed;
  for (int i = 0; i < kKeyLength; ++i) {
    s = Wrap(static_cast<uint32_t>(s) * static_cast<uint32_t>(kCryptKey[i]) +
             static_cast<uint32_t>(i));
  }
  CryptTables t = {};
  for (int x = 0; x < 256; ++x) {
    t.p[x] = static_cast<uint8_t>(x);
  }
  for (int k = 0; k < 256; ++k) {
    const int j = 255 - k;
    s = Wrap(5u * static_cast<uint32_t>(s) + static_cast<uint32_t>(kCryptKey[k % kKeyLength]));
    const int32_t r = s % 65521;  // the signed remainder
    std::swap(t.p[j], t.p[(r & 0xFF) % (j + 1)]);
    // Every position below 256 is paired by the time j reaches 0, so j is never 0 here.
    if (t.r[j] == 0) {
      int e = ((r >> 8) & 0xFF) % j;  // an arithmetic shift
      while (t.r[e] != 0) {
        e = (e + 1) % j;
      }
      t.r[j] = static_cast<uint8_t>(e);
      t.r[e] = static_cast<uint8_t>(j);
    }
  }
  for (int x = 0; x < 256; ++x) {
    t.q[t.p[x]] = static_cast<uint8_t>(x);
  }
  return t;
}

}  // namespace vemo::core
