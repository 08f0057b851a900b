// The rotor machine that scrambles database values: the byte-wise machine of the
// classic Unix crypt(1) command (a rotor, a reflector and the rotor's inverse), built
// once per process from this system's fixed key. It is its own inverse.
#ifndef VEMO_CORE_DB_VALUE_ROTOR_H_
#define VEMO_CORE_DB_VALUE_ROTOR_H_

#include <cstddef>

namespace vemo::core {

struct ValueRotor {
  unsigned char rotor[256];      // a permutation
  unsigned char reflector[256];  // an involution without fixed points
  unsigned char inverse[256];    // the rotor's inverse
  // The whole machine for the first 256 positions, where the second counter is 0:
  // position, then input byte. Most values are shorter, and one lookup is faster.
  unsigned char first[256][256];

  // Scrambles byte `x` at a position where the first counter (the position modulo
  // 256) is `p` and the second (how often the first wrapped, modulo 256) is `q`.
  unsigned char Step(unsigned x, unsigned p, unsigned q) const;

  // Scrambles `size` bytes of `in` into `out` (the first byte being at position 0).
  void Apply(const unsigned char* in, size_t size, unsigned char* out) const;
};

// The process's rotor, built on first use; NULL (logged) when the C library cannot
// make the key material.
const ValueRotor* TheValueRotor();

}  // namespace vemo::core

#endif  // VEMO_CORE_DB_VALUE_ROTOR_H_
