/*
 * Finds the name of an enum number by walking the list to its null-named end. A null list or an
 * unknown number gives null with an error set.
 */
#include "core/error.h"
#include "schedule/task.h"

namespace {
constexpr char kSource[] = "sched_enum_to_name";
}  // namespace

const char* VEMOSchedEnumToName(const VEMO_SCHED_ENUM* pList, int value) {
  if (pList == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return nullptr;
  }
  for (const VEMO_SCHED_ENUM* item = pList; item->szName != nullptr; ++item) {
    if (item->value == value) {
      return item->szName;
    }
  }
  VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
  return nullptr;
}
