/*
 * Converts between UTF-8 and UTF-16 and upper-cases UTF-16 through ICU. Each function hands a
 * lambda to Convert, which runs the ICU call once to measure and once to fill. Failures come back
 * as error codes, with allocation failure caught and mapped to out-of-memory.
 */
#include "unicode/unicode_text.h"

#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <climits>
#include <new>
#include <type_traits>

#include "core/error.h"

// This lets std::u16string buffers go straight to ICU as UChar pointers.
static_assert(std::is_same_v<UChar, char16_t>, "ICU's UChar is char16_t");

namespace vemo::core {

namespace {

// Runs an ICU conversion `convert(buffer, capacity, &length, &status)` twice: once to
// learn the length, once into a buffer of that length.
template <typename String, typename Function>
int Convert(String* out, Function convert) {
  try {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // A null buffer with capacity 0 asks ICU only for the needed length, which it reports with
    // U_BUFFER_OVERFLOW_ERROR.
    convert(nullptr, 0, &length, &status);
    // Any other failure, such as invalid UTF-8, is final.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
      return VLIBC_ERR_UNICODE;
    }
    // resize may throw bad_alloc, which the catch below turns into an error code.
    out->resize(static_cast<size_t>(length));
    status = U_ZERO_ERROR;
    convert(out->data(), length, &length, &status);
    if (U_FAILURE(status)) {
      return VLIBC_ERR_UNICODE;
    }
    // This trims the string to the length ICU actually wrote.
    out->resize(static_cast<size_t>(length));
    return 0;
  } catch (const std::bad_alloc&) {
    return VLIBC_ERR_OUT_OF_MEMORY;
  }
}

}  // namespace

int Utf8ToUtf16(const char* text, std::u16string* out) {
  const std::string_view source(text);
  // ICU takes lengths as int32_t, so a text of INT32_MAX units or more is refused.
  if (source.size() >= INT32_MAX) {
    return VLIBC_ERR_UNICODE;
  }
  return Convert(out, [&](char16_t* buffer, int32_t capacity, int32_t* length, UErrorCode* status) {
    u_strFromUTF8(buffer, capacity, length, source.data(), static_cast<int32_t>(source.size()),
                  status);
  });
}

int Utf16ToUtf8(std::u16string_view text, std::string* out) {
  if (text.size() >= INT32_MAX) {
    return VLIBC_ERR_UNICODE;
  }
  return Convert(out, [&](char* buffer, int32_t capacity, int32_t* length, UErrorCode* status) {
    u_strToUTF8(buffer, capacity, length, text.data(), static_cast<int32_t>(text.size()), status);
  });
}

int UpperUtf16(std::u16string_view text, const char* locale, std::u16string* out) {
  if (text.size() >= INT32_MAX) {
    return VLIBC_ERR_UNICODE;
  }
  return Convert(out, [&](char16_t* buffer, int32_t capacity, int32_t* length, UErrorCode* status) {
    *length = u_strToUpper(buffer, capacity, text.data(), static_cast<int32_t>(text.size()), locale,
                           status);
  });
}

}  // namespace vemo::core
