// An owned string hash, freed when it goes out of scope; ref() passes it by reference
// to the functions that may grow (and so move) it.
#ifndef VEMO_CORE_SZ_HASH_HANDLE_H_
#define VEMO_CORE_SZ_HASH_HANDLE_H_

#include "core/sz_hash.h"

namespace vemo::core {

class SzHash {
 public:
  explicit SzHash(VEMO_SZ_HASH* hash) : hash_(hash) {}
  SzHash(SzHash&& other) noexcept : hash_(other.hash_) { other.hash_ = nullptr; }
  SzHash(const SzHash&) = delete;
  SzHash& operator=(const SzHash&) = delete;
  ~SzHash() { VLIBCSzHashFree(hash_); }

  explicit operator bool() const { return hash_ != nullptr; }
  VEMO_SZ_HASH* get() const { return hash_; }
  VEMO_SZ_HASH** ref() { return &hash_; }

 private:
  VEMO_SZ_HASH* hash_;
};

}  // namespace vemo::core

#endif  // VEMO_CORE_SZ_HASH_HANDLE_H_
