/*
 * Finds the header lines of a sectioned file and takes the bracketed name out of one, using the
 * same tests as VLIBCFileIsSectionLine and VLIBCStrTrimSpace.
 */
#include "section/section_scan.h"

#include "core/section.h"
#include "core/str.h"

namespace vemo::core {

bool NextHeaderLine(LineReader* lines, std::string_view* line) {
  while (lines->Next(line)) {
    if (VLIBCFileIsSectionLine(line->data(), static_cast<int>(line->size()))) {
      return true;
    }
  }
  return false;
}

std::string HeaderName(std::string_view line) {
  // Cutting at the first NUL makes the string's size match what the C trim sees. For example, "
  // [a]b] " gives "a]b".
  std::string header(line.substr(0, line.find('\0')));
  header.resize(static_cast<size_t>(VLIBCStrTrimSpace(header.data(), nullptr)));
  const size_t open = header.find('[');
  const size_t close = header.rfind(']');
  return open != std::string::npos && close != std::string::npos && close > open
             ? header.substr(open + 1, close - open - 1)
             : std::string();
}

}  // namespace vemo::core
