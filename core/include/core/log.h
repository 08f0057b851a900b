// Diagnostics in the system's conventions: one syslog line per message, beginning
// with "<source>:<line> " where the source is the reporting file's name, and after a
// failed library call ending with the error state as "[0x%04X %s:%d]".
//
//   vemo::Log(LOG_ERR, "%s:%d VLIBCFileGetSection(%s, %s) fail (%m)" VEMO_ERROR_FORMAT,
//             kSource, __LINE__, file, section, VEMO_ERROR_ARGS);
//
// Each source file that reports names itself once: constexpr char kSource[] = "...".
#ifndef VEMO_CORE_LOG_H_
#define VEMO_CORE_LOG_H_

#include <syslog.h>

#include "core/error.h"

namespace vemo {

// Formats a message with printf's rules ("%m" is the text of errno as it was on
// entry) and sends it to syslog at `priority` through the platform layer. Keeps errno.
void Log(int priority, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The recorded error file as text ("(null)" when none is recorded).
const char* ErrorFileText();

// Logs "<source>:<line> Invaild Argument (<condition>)=[0]" at LOG_ERR and records
// `code` at that source and line. `condition` is the failed condition as the system
// spells it, e.g. "((void *)0) != szFilePath".
void InvalidArgument(const char* source, int line, const char* condition,
                     int code = VLIBC_ERR_BAD_PARAMETER);

}  // namespace vemo

// The error state suffix of a message after a failed library call, and its arguments.
#define VEMO_ERROR_FORMAT "[0x%04X %s:%d]"
#define VEMO_ERROR_ARGS VLIBCErrorCode(), ::vemo::ErrorFileText(), VLIBCErrorLine()

// Checks an argument: when `condition` does not hold, reports it as an invalid
// argument of the calling file (its kSource) and returns `failure` from the caller.
#define VEMO_REQUIRE(condition, text, failure)          \
  do {                                                  \
    if (!(condition)) {                                 \
      ::vemo::InvalidArgument(kSource, __LINE__, text); \
      return failure;                                   \
    }                                                   \
  } while (0)

#endif  // VEMO_CORE_LOG_H_
