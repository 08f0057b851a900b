/*
 * Extended status of an open descriptor. The descriptor goes straight to the kernel call with no
 * path resolution, and a missing creation time is filled as for the path calls.
 */
#include "core/file_status.h"
#include "core/log.h"
#include "platform/env.h"
#include "stat/extended_stat.h"

namespace {
constexpr char kSource[] = "file_f_stat";
}  // namespace

int VLIBCFileFStat(int fd, unsigned int flags, struct VEMOSTAT* pSt) {
  // A negative descriptor or a NULL record fails these checks with -1.
  VEMO_REQUIRE(0 <= fd, "0 <= fd", -1);
  VEMO_REQUIRE(pSt != nullptr, "NULL != pSt", -1);
  if (flags & VEMOST_IS_CASELESS) {
    // A descriptor has no path to look up.
    vemo::InvalidArgument(kSource, __LINE__, "!(flags & VEMOST_IS_CASELESS)",
                          VLIBC_ERR_NOT_PERMITTED);
    return -1;
  }
  if (vemo::platform::Env::Current()->ApplianceCall(
          vemo::core::kStatFdCall, fd, static_cast<long>(flags), reinterpret_cast<long>(pSt)) < 0) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    return -1;
  }
  if (flags & VEMOST_GET_CRTIME) {
    vemo::core::SubstituteCreationTime(pSt);
  }
  return 0;
}
