/*
 * Turns a failed B-tree call into one log line and an error code. The code is chosen from the
 * saved errno, whose values are tested before the kind of call.
 */
#include "db_call_failure.h"

#include <cerrno>

#include "core/log.h"

namespace vemo::core {

void DbCallFailed(const char* source, int line, DbCall call) {
  // Saved first, before logging can touch errno.
  const int error = errno;
  const bool reading = call == DbCall::kGet || call == DbCall::kSeq;
  // Indexed by the DbCall value, so its order must follow the enum's.
  static constexpr const char* kNames[] = {"put", "get", "del", "seq", "close"};
  Log(LOG_ERR, "%s:%d errno=%d/%m, db->%s failed.", source, line, error,
      kNames[static_cast<int>(call)]);
  int code = 0;
  if (error == EIO) {
    code = VLIBC_ERR_IO;
  } else if (error == EINTR) {
    code = VLIBC_ERR_INTERRUPTED;
  } else if (error == ENOSPC && !reading) {
    code = VLIBC_ERR_NO_SPACE;
  } else if (error == EROFS && call == DbCall::kClose) {
    code = VLIBC_ERR_READ_ONLY_FS;
  } else if (call == DbCall::kPut) {
    code = VLIBC_ERR_DB_WRITE;
  } else if (reading) {
    code = VLIBC_ERR_DB_READ;
  } else if (call == DbCall::kDel) {
    code = VLIBC_ERR_DB_DELETE;
  }
  // A close failing with any errno other than EIO, EINTR, ENOSPC or EROFS records nothing and
  // leaves the earlier error state.
  if (code != 0) {
    VLIBCErrorSet(code, source, line);
  }
}

}  // namespace vemo::core
