// Text helpers of this library's records: copying into their fixed-size, zero-terminated
// fields, and trimming blanks.
#ifndef VEMO_SERVICE_TEXT_FIELD_H_
#define VEMO_SERVICE_TEXT_FIELD_H_

#include <cstddef>
#include <cstring>
#include <string_view>

namespace vemo::service {

// `text` without spaces, tabs, carriage returns and line feeds at its ends.
inline std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) {
    return {};
  }
  return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

// Copies `text` into `field`, cut to the field's size less its terminator.
template <size_t N>
void CopyField(char (&field)[N], std::string_view text) {
  const size_t length = text.size() < N ? text.size() : N - 1;
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

// The same from another fixed-size field, which need not be terminated.
template <size_t N, size_t M>
void CopyField(char (&field)[N], const char (&text)[M]) {
  CopyField(field, std::string_view(text, strnlen(text, M)));
}

}  // namespace vemo::service

#endif  // VEMO_SERVICE_TEXT_FIELD_H_
