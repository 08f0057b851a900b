/*
 * Frees a result block; a NULL argument is reported as an invalid argument and nothing is freed.
 */
#include <cstdlib>

#include "core/log.h"
#include "core/m_result.h"

namespace {
constexpr char kSource[] = "m_result_free";
}  // namespace

void VLIBCMResultFree(VEMO_MRESULT* pMResult) {
  if (pMResult == nullptr) {
    vemo::InvalidArgument(kSource, __LINE__, "((void *)0) != pMResult");
    return;
  }
  std::free(pMResult);
}
