// Owned records of this library, freed with their free function when they go out of
// scope (core's container handle), and the reversal of their linked lists.
#ifndef VEMO_SERVICE_OWNED_LISTS_H_
#define VEMO_SERVICE_OWNED_LISTS_H_

#include <utility>

#include "core/container_handle.h"
#include "service/firewall.h"
#include "service/port_range.h"
#include "service/service_conf.h"

namespace vemo::service {

template <typename T, auto Free>
using Owned = core::ContainerHandle<T, Free>;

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
