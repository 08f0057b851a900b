#include "core/bdb.h"
#include "core/error.h"

namespace {
constexpr char kSource[] = "bdb_dbt_set";
}  // namespace

int VLIBCBdbDbtSet(DBT* pDbt, const void* pData, size_t cbData) {
  if (pDbt == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // The library takes records through non-const pointers but does not change them.
  pDbt->data = const_cast<void*>(pData);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  pDbt->size = cbData;
  return 0;
}
