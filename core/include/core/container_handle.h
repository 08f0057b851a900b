// An owned string hash or string list, freed when it goes out of scope; ref() passes it
// by reference to the functions that may grow (and so move) it.
#ifndef VEMO_CORE_CONTAINER_HANDLE_H_
#define VEMO_CORE_CONTAINER_HANDLE_H_

#include <utility>

#include "core/sz_hash.h"
#include "core/sz_list.h"

namespace vemo::core {

// Any record type with a free function taking its pointer (whatever it returns) fits.
template <typename T, auto Free>
class ContainerHandle {
 public:
  explicit ContainerHandle(T* container = nullptr) : container_(container) {}
  ContainerHandle(ContainerHandle&& other) noexcept : container_(other.container_) {
    other.container_ = nullptr;
  }
  ContainerHandle(const ContainerHandle&) = delete;
  ContainerHandle& operator=(const ContainerHandle&) = delete;
  ContainerHandle& operator=(ContainerHandle&&) = delete;
  ~ContainerHandle() { Free(container_); }

  explicit operator bool() const { return container_ != nullptr; }
  T* get() const { return container_; }
  T** ref() { return &container_; }
  // Hands the container over to the caller, who frees it.
  T* release() { return std::exchange(container_, nullptr); }

 private:
  T* container_;
};

using SzHash = ContainerHandle<VEMO_SZ_HASH, VLIBCSzHashFree>;
using SzList = ContainerHandle<VEMO_SZ_LIST, VLIBCSzListFree>;

}  // namespace vemo::core

#endif  // VEMO_CORE_CONTAINER_HANDLE_H_
