#include "value_rotor.h"

#include <crypt.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/log.h"

namespace vemo::core {
namespace {

constexpr char kSource[] = "value_rotor";

// The fixed key of this system's database values. Every program that reads or writes
// these files uses the same values: the key text and salt of the traditional DES
// crypt() that gives the 13 characters of key material, and the value the generator
// starts from before it takes in that material.
constexpr struct {
  const char* text;
  const char* salt;
  int32_t seed;
} kValueKey = {"vemodb85", "vb", 7919};

constexpr int kKeyLength = 13;

// crypt(1)'s generator works in a signed 32-bit integer whose products wrap.
int32_t Wrap(uint32_t value) {
  return static_cast<int32_t>(value);
}

std::unique_ptr<ValueRotor> Build() {
  errno = 0;
  const char* material = crypt(kValueKey.text, kValueKey.salt);
  if (material == nullptr || std::strlen(material) != kKeyLength) {
    Log(LOG_ERR, "%s:%d errno=%d/%m, crypt failed.", kSource, __LINE__, errno);
    return nullptr;
  }
  unsigned char key[kKeyLength];
  std::memcpy(key, material, kKeyLength);

  auto machine = std::make_unique<ValueRotor>();
  unsigned char* rotor = machine->rotor;
  unsigned char* reflector = machine->reflector;
  int32_t seed = kValueKey.seed;
  for (int i = 0; i < kKeyLength; ++i) {
    seed = Wrap(static_cast<uint32_t>(seed) * key[i] + static_cast<uint32_t>(i));
  }
  for (int i = 0; i < 256; ++i) {
    rotor[i] = static_cast<unsigned char>(i);
    reflector[i] = 0;  // 0: not paired yet (the entry paired with 0 is never looked at again)
  }
  for (int i = 0; i < 256; ++i) {
    seed = Wrap(5u * static_cast<uint32_t>(seed) + key[i % kKeyLength]);
    uint32_t random = static_cast<uint32_t>(seed % 65521);
    const int k = 255 - i;
    int ic = static_cast<int>((random & 0xFF) % static_cast<uint32_t>(k + 1));
    random >>= 8;
    std::swap(rotor[k], rotor[ic]);
    if (reflector[k] != 0) {
      continue;
    }
    // k is unpaired, so an even number of entries below it is still unpaired: k > 0.
    ic = static_cast<int>((random & 0xFF) % static_cast<uint32_t>(k));
    while (reflector[ic] != 0) {
      ic = (ic + 1) % k;
    }
    reflector[k] = static_cast<unsigned char>(ic);
    reflector[ic] = static_cast<unsigned char>(k);
  }
  for (int i = 0; i < 256; ++i) {
    machine->inverse[rotor[i]] = static_cast<unsigned char>(i);
  }
  for (unsigned p = 0; p < 256; ++p) {
    for (unsigned x = 0; x < 256; ++x) {
      machine->first[p][x] = machine->Step(x, p, 0);
    }
  }
  return machine;
}

}  // namespace

unsigned char ValueRotor::Step(unsigned x, unsigned p, unsigned q) const {
  const unsigned step1 = rotor[(x + p) & 0xFF];
  const unsigned step2 = reflector[(step1 + q) & 0xFF];
  return static_cast<unsigned char>(inverse[(step2 - q) & 0xFF] - p);
}

void ValueRotor::Apply(const unsigned char* in, size_t size, unsigned char* out) const {
  const size_t head = size < 256 ? size : 256;
  for (size_t i = 0; i < head; ++i) {
    out[i] = first[i][in[i]];
  }
  for (size_t i = head; i < size; ++i) {
    out[i] = Step(in[i], i & 0xFF, (i >> 8) & 0xFF);
  }
}

const ValueRotor* TheValueRotor() {
  static const std::unique_ptr<ValueRotor> machine = Build();
  return machine.get();
}

}  // namespace vemo::core
