/*
 * Finds the number of a name by exact, case-sensitive match, walking to the null-named end. It
 * returns -1 with an error set on null input or no match, and the task reader treats that -1 as
 * "leave the field unchanged".
 */
#include <cstring>

#include "core/error.h"
#include "schedule/task.h"

namespace {
constexpr char kSource[] = "sched_enum_to_value";
}  // namespace

int VEMOSchedEnumToValue(const VEMO_SCHED_ENUM* pList, const char* szName) {
  if (pList == nullptr || szName == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  for (const VEMO_SCHED_ENUM* item = pList; item->szName != nullptr; ++item) {
    if (std::strcmp(item->szName, szName) == 0) {
      return item->value;
    }
  }
  VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
  return -1;
}
