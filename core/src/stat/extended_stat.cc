/*
 * Shared body of the path-based extended status calls. It checks the arguments, resolves the path
 * to the appliance's view with links followed, and passes the path, flags and record to the kernel
 * call through the platform layer. When asked, it also fills a missing creation time.
 */
#include "stat/extended_stat.h"

#include "core/log.h"
#include "platform/env.h"

namespace vemo::core {
namespace {

bool Earlier(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

void SubstituteCreationTime(VEMOSTAT* st) {
  if (st->st_crtime.tv_sec != 0 && st->st_crtime.tv_sec != -1) {
    return;
  }
  // Example: an atime of 100, mtime of 50 and ctime of 80 seconds give a creation time of 50.
  timespec earliest = st->st.st_atim;
  for (const timespec& other : {st->st.st_mtim, st->st.st_ctim}) {
    if (Earlier(other, earliest)) {
      earliest = other;
    }
  }
  st->st_crtime = earliest;
}

int ExtendedStatByPath(const char* source, long call, const char* path, unsigned int flags,
                       VEMOSTAT* st, bool caseless) {
  if (path == nullptr) {
    InvalidArgument(source, __LINE__, "((void *)0) != szFilePath");
    return -1;
  }
  if (st == nullptr) {
    InvalidArgument(source, __LINE__, "((void *)0) != pSt");
    return -1;
  }
  // Only the caseless variants may carry VEMOST_IS_CASELESS, and for them it is always set.
  if (caseless) {
    flags |= VEMOST_IS_CASELESS;
  } else if (flags & VEMOST_IS_CASELESS) {
    InvalidArgument(source, __LINE__, "!(flags & VEMOST_IS_CASELESS)");
    return -1;
  }
  platform::Env* env = platform::Env::Current();
  const platform::Path resolved = env->Followed(platform::Path::Appliance(path));
  if (env->ApplianceCall(call, reinterpret_cast<long>(resolved.c_str()), static_cast<long>(flags),
                         reinterpret_cast<long>(st)) < 0) {
    VLIBCErrorSet(VLIBC_ERR_READ, source, __LINE__);
    return -1;
  }
  // The substitute runs only when the caller asked for the creation time.
  if (flags & VEMOST_GET_CRTIME) {
    SubstituteCreationTime(st);
  }
  return 0;
}

}  // namespace vemo::core
