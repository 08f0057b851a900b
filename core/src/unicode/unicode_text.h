// UTF-8 and UTF-16 conversion and upper-casing with ICU, shared by the Unicode
// functions and the caseless order of string lists. They return 0 or the error code
// of the failure and leave the error state to their callers.
#ifndef VEMO_CORE_UNICODE_TEXT_H_
#define VEMO_CORE_UNICODE_TEXT_H_

#include <string>
#include <string_view>

namespace vemo::core {

// UTF-8 to UTF-16: 0, VLIBC_ERR_UNICODE (invalid UTF-8, text too long) or
// VLIBC_ERR_OUT_OF_MEMORY.
int Utf8ToUtf16(const char* text, std::u16string* out);

// UTF-16 to UTF-8: 0, VLIBC_ERR_UNICODE (unpaired surrogate) or VLIBC_ERR_OUT_OF_MEMORY.
int Utf16ToUtf8(std::u16string_view text, std::string* out);

// Full Unicode upper-casing under `locale`: 0, VLIBC_ERR_UNICODE or
// VLIBC_ERR_OUT_OF_MEMORY.
int UpperUtf16(std::u16string_view text, const char* locale, std::u16string* out);

}  // namespace vemo::core

#endif  // VEMO_CORE_UNICODE_TEXT_H_
