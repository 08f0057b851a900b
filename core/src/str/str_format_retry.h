// Formatting into a heap buffer that grows until the text fits, behind
// VLIBCStrFormatInto and VLIBCStrFormat.
#ifndef VEMO_CORE_STR_FORMAT_RETRY_H_
#define VEMO_CORE_STR_FORMAT_RETRY_H_

#include <cstdarg>
#include <cstddef>

namespace vemo::core {

// Formats into `buffer` of *size bytes (a new 256-byte buffer when `buffer` is NULL),
// calling VLIBCStrFormatV until the text fits. Returns the (possibly moved) buffer, or
// NULL with the buffer freed and the error state set by VLIBCStrFormatV.
char* FormatWithRetries(char* buffer, size_t* size, int* length, const char* format, va_list args)
    __attribute__((format(printf, 4, 0)));

}  // namespace vemo::core

#endif  // VEMO_CORE_STR_FORMAT_RETRY_H_
