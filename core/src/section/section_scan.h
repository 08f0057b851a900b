// The scan for section headers that the section readers share.
#ifndef VEMO_CORE_SECTION_SCAN_H_
#define VEMO_CORE_SECTION_SCAN_H_

#include <string_view>

#include "file/line_reader.h"

namespace vemo::core {

// Reads on to the next header line of a sectioned file (VLIBCFileIsSectionLine) and
// returns it in `line`, valid until the next read; false at the end of the file or
// after a read error.
bool NextHeaderLine(LineReader* lines, std::string_view* line);

}  // namespace vemo::core

#endif  // VEMO_CORE_SECTION_SCAN_H_
