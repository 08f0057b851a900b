/*
 * Waits up to `msTimeout` ms for the child `pid`. Returns 1 with `*pStatus` set when it has ended,
 * 0 when it is still running, and -1 on bad input or a failed wait. A `msTimeout` of 0 checks once
 * without waiting.
 */
#include <chrono>

#include "core/error.h"
#include "core/proc.h"
#include "proc/child_wait.h"

namespace {
constexpr char kSource[] = "proc_wait_child";
}  // namespace

int VLIBCProcWaitChild(pid_t pid, int msTimeout, int* pStatus) {
  if (pid <= 0 || pStatus == nullptr || msTimeout < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout);
  const vemo::core::ChildWakeup wakeup;
  const pid_t waited = wakeup.WaitChildUntil(pid, deadline, pStatus);
  if (waited < 0) {
    VLIBCErrorSet(VLIBC_ERR_CHILD, kSource, __LINE__);
    return -1;
  }
  return waited == 0 ? 0 : 1;
}
