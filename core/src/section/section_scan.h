// The scan for section headers and the header's name, which the section readers share.
#ifndef VEMO_CORE_SECTION_SCAN_H_
#define VEMO_CORE_SECTION_SCAN_H_

#include <string>
#include <string_view>

#include "core/line_reader.h"

namespace vemo::core {

// Reads on to the next header line of a sectioned file (VLIBCFileIsSectionLine) and
// returns it in `line`, valid until the next read; false at the end of the file or
// after a read error.
bool NextHeaderLine(LineReader* lines, std::string_view* line);

// The name a header line gives its section: the line up to any NUL, trimmed, between its
// first '[' and its last ']' ("" when it has no such pair).
std::string HeaderName(std::string_view line);

}  // namespace vemo::core

#endif  // VEMO_CORE_SECTION_SCAN_H_
