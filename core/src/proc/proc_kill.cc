/*
 * Stops every listed process whose line holds `szName`. Each gets SIGTERM, or SIGKILL when `force`
 * is set, and without `force` there is a 100 ms grace period. SIGKILL then goes to any that are
 * still listed. Returns the count first found, capped at 256, or -1 when a listing fails.
 */
#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include "core/error.h"
#include "core/proc.h"
#include "platform/env.h"

namespace {

constexpr char kSource[] = "proc_kill";
constexpr int kMaxPids = 256;
constexpr useconds_t kGraceMicroseconds = 100000;

// Sends `sig` to the listed pids above 0.
void SignalAll(const int* pids, int count, int sig) {
  vemo::platform::Env* env = vemo::platform::Env::Current();
  // VLIBCProcPs counts matches beyond the array, so only the slots it filled are read.
  for (int i = 0; i < std::min(count, kMaxPids); ++i) {
    if (pids[i] > 0) {
      env->Signal(pids[i], sig, vemo::platform::PidSource::kPsListing);
    }
  }
}

}  // namespace

int VLIBCProcKill(const char* szName, int force) {
  if (szName == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  int pids[kMaxPids];
  int first = VLIBCProcPs(szName, pids, kMaxPids);
  if (first < 0) {
    return -1;
  }
  SignalAll(pids, first, force ? SIGKILL : SIGTERM);
  if (!force) {
    usleep(kGraceMicroseconds);
  }
  int still = VLIBCProcPs(szName, pids, kMaxPids);
  if (still < 0) {
    return -1;
  }
  SignalAll(pids, still, SIGKILL);
  return std::min(first, kMaxPids);
}
