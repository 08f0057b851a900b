// The report of a failed call of the B-tree database: one log line naming the call and
// the error code its errno maps to.
#ifndef VEMO_CORE_DB_DB_CALL_FAILURE_H_
#define VEMO_CORE_DB_DB_CALL_FAILURE_H_

namespace vemo::core {

enum class DbCall { kPut, kGet, kDel, kSeq, kClose };

// Logs "<source>:<line> errno=<n>/<text>, db-><call> failed." at LOG_ERR, then records
// the code of errno: EIO 0x6C00, EINTR 0xA700, ENOSPC 0x2900 (not for get and seq),
// EROFS 0x8400 (close only), else 0xB300 (put), 0xB200 (get, seq), 0xB400 (del) or
// nothing (close).
void DbCallFailed(const char* source, int line, DbCall call);

}  // namespace vemo::core

#endif  // VEMO_CORE_DB_DB_CALL_FAILURE_H_
