#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "core/file_status.h"
#include "core/log.h"
#include "platform/env.h"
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
  VEMO_REQUIRE(!(flags & VEMO_UTIME_CRTIME) || pTime != nullptr, "((void *)0) != pTime", -1);
  vemo::platform::Env* env = vemo::platform::Env::Current();
  std::string resolved = env->Resolve(szFilePath);
  const char* path = resolved.c_str();
  if (flags & VEMO_UTIME_ATIME_MTIME) {
    int at_flags = (flags & VEMO_UTIME_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0;
    if (utimensat(AT_FDCWD, path, pTime, at_flags) != 0) {
      VLIBCErrorSet(FailureCode(errno), kSource, __LINE__);
      if (flags & VEMO_UTIME_LOG) {
        vemo::Log(LOG_ERR, "%s:%d failed to __NR_utimensat [%s], err: %m", kSource, __LINE__, path);
      }
      return -1;
    }
  }
  if (flags & VEMO_UTIME_CRTIME) {
    if (env->ApplianceCall(vemo::core::kSetCreationTimeCall, reinterpret_cast<long>(path),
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
