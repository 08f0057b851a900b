// Owned records of this library, freed with their free function when
// they go out of scope; ref() passes one by reference to the functions that grow it.
#ifndef VEMO_SERVICE_OWNED_LISTS_H_
#define VEMO_SERVICE_OWNED_LISTS_H_

#include <utility>

#include "service/firewall.h"
#include "service/port_range.h"
#include "service/service_conf.h"

namespace vemo::service {

template <typename T, auto Free>
class Owned {
 public:
  explicit Owned(T* value = nullptr) : value_(value) {}
  Owned(Owned&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { Free(value_); }

  explicit operator bool() const { return value_ != nullptr; }
  T* get() const { return value_; }
  T** ref() { return &value_; }
  T* release() { return std::exchange(value_, nullptr); }

 private:
  T* value_;
};

// Reverses a singly linked list of records (linked by `next`) and returns its new head.
template <typename T>
T* Reversed(T* list) {
  T* reversed = nullptr;
  while (list != nullptr) {
    T* next = list->next;
    list->next = reversed;
    reversed = list;
    list = next;
  }
  return reversed;
}

using OwnedPorts = Owned<VEMO_SERVICE_CONF_PORT, VEMOServiceConfPortFree>;
using OwnedSections = Owned<VEMO_SERVICE_CONF_SECTION, VEMOServiceConfSectionFree>;
using OwnedFiles = Owned<VEMO_SERVICE_CONF_FILE, VEMOServiceConfFileFree>;
using OwnedRanges = Owned<VLIBPortRange, VLIBPortRangeFree>;
using OwnedRegistry = Owned<VEMO_FIREWALL_SERVICE, VEMOFirewallServiceFree>;

}  // namespace vemo::service

#endif  // VEMO_SERVICE_OWNED_LISTS_H_
