/*
 * Creates an empty unsorted list block of cbSize bytes, raised to at least 512.
 */
#include "core/sz_list.h"
#include "sz/sz_list_block.h"

namespace {
constexpr char kSource[] = "sz_list_alloc";
}  // namespace

VEMO_SZ_LIST* VLIBCSzListAlloc(int cbSize) {
  return vemo::core::BuildList(
      {}, cbSize < vemo::core::kSzListMinSize ? vemo::core::kSzListMinSize : cbSize,
      VEMO_SZLIST_UNSORTED, kSource, __LINE__);
}
