// The owned records of this library (service/owned_records.h) and the reversal of their
// linked lists.
#ifndef VEMO_SERVICE_OWNED_LISTS_H_
#define VEMO_SERVICE_OWNED_LISTS_H_

#include "service/owned_records.h"

namespace vemo::service {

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

}  // namespace vemo::service

#endif  // VEMO_SERVICE_OWNED_LISTS_H_
