// The three rotor tables of the password cipher, built from its key.
#ifndef VEMO_CORE_CRYPT_TABLES_H_
#define VEMO_CORE_CRYPT_TABLES_H_

#include <cstdint>

namespace vemo::core {

struct CryptTables {
  uint8_t p[256];  // a permutation of 0..255
  uint8_t q[256];  // the inverse of p
  uint8_t r[256];  // the reflector: r[r[x]] == x
};

// The tables of the key that every component shares.
CryptTables BuildCryptTables();

}  // namespace vemo::core

#endif  // VEMO_CORE_CRYPT_TABLES_H_
