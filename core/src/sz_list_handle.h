// An owned string list, freed when it goes out of scope; ref() passes it by reference
// to the functions that may grow (and so move) it.
#ifndef VEMO_CORE_SZ_LIST_HANDLE_H_
#define VEMO_CORE_SZ_LIST_HANDLE_H_

#include "core/sz_list.h"

namespace vemo::core {

class SzList {
 public:
  explicit SzList(VEMO_SZ_LIST* list) : list_(list) {}
  SzList(SzList&& other) noexcept : list_(other.list_) { other.list_ = nullptr; }
  SzList(const SzList&) = delete;
  SzList& operator=(const SzList&) = delete;
  ~SzList() { VLIBCSzListFree(list_); }

  explicit operator bool() const { return list_ != nullptr; }
  VEMO_SZ_LIST* get() const { return list_; }
  VEMO_SZ_LIST** ref() { return &list_; }

 private:
  VEMO_SZ_LIST* list_;
};

}  // namespace vemo::core

#endif  // VEMO_CORE_SZ_LIST_HANDLE_H_
