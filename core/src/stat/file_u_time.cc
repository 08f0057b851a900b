/*
 * Sets a file's times: access and modification through the platform helpers, and creation through
 * the appliance kernel call, each only when its flag asks. They run in that order, so a failure of
 * the first skips the second. VEMO_UTIME_NOFOLLOW acts on a link itself. Failures map EPERM,
 * EACCES and ENOSYS to VLIBC_ERR_NOT_PERMITTED and any other errno to VLIBC_ERR_SYSCALL.
 */
#include <sys/stat.h>

#include <cerrno>

#include "core/file_status.h"
#include "core/log.h"
#include "platform/env.h"
#include "platform/files.h"
#include "stat/extended_stat.h"

namespace {

constexpr char kSource[] = "file_u_time";

int FailureCode(int error) {
  return (error == EPERM || error == EACCES || error == ENOSYS) ? VLIBC_ERR_NOT_PERMITTED
                                                                : VLIBC_ERR_SYSCALL;
}

}  // namespace

int VLIBCFileUTime(const char* szFilePath, unsigned int flags, const struct timespec* pTime) {
  VEMO_REQUIRE(szFilePath != nullptr, "((void *)0) != szFilePath", -1);
  // pTime is required only for the creation time, which is read from pTime[2], its third entry.
  VEMO_REQUIRE(!(flags & VEMO_UTIME_CRTIME) || pTime != nullptr, "((void *)0) != pTime", -1);
  vemo::platform::Env* env = vemo::platform::Env::Current();
  const bool follow = !(flags & VEMO_UTIME_NOFOLLOW);
  const vemo::platform::Path name = vemo::platform::Path::Appliance(szFilePath);
  const vemo::platform::Path target = follow ? env->Followed(name) : name;
  // Log lines name the appliance path, not the followed target.
  const char* path = name.c_str();
  if (flags & VEMO_UTIME_ATIME_MTIME) {
    if ((follow ? vemo::platform::SetFileTimes(name, pTime)
                : vemo::platform::SetLinkTimes(name, pTime)) != 0) {
      VLIBCErrorSet(FailureCode(errno), kSource, __LINE__);
      if (flags & VEMO_UTIME_LOG) {
        vemo::Log(LOG_ERR, "%s:%d failed to __NR_utimensat [%s], err: %m", kSource, __LINE__, path);
      }
      return -1;
    }
  }
  if (flags & VEMO_UTIME_CRTIME) {
    if (env->ApplianceCall(vemo::core::kSetCreationTimeCall, reinterpret_cast<long>(target.c_str()),
                           reinterpret_cast<long>(&pTime[2]), 0) < 0) {
      VLIBCErrorSet(FailureCode(errno), kSource, __LINE__);
      if (flags & VEMO_UTIME_LOG) {
        vemo::Log(LOG_ERR, "%s:%d failed to VEMOUtime [%s], err: %m", kSource, __LINE__, path);
      }
      return -1;
    }
  }
  return 0;
}
