/*
 * Returns 1 when VLIBCProcPs finds at least one matching process, else 0; a listing error also
 * gives 0.
 */
#include "core/error.h"
#include "core/proc.h"

namespace {
constexpr char kSource[] = "proc_is_proc_alive";
}  // namespace

int VLIBCProcIsProcAlive(const char* szName) {
  if (szName == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return 0;
  }
  int pid = 0;
  return VLIBCProcPs(szName, &pid, 1) > 0 ? 1 : 0;
}
