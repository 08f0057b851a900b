#include "section/section_scan.h"

#include "core/section.h"

namespace vemo::core {

bool NextHeaderLine(LineReader* lines, std::string_view* line) {
  while (lines->Next(line)) {
    if (VLIBCFileIsSectionLine(line->data(), static_cast<int>(line->size()))) {
      return true;
    }
  }
  return false;
}

}  // namespace vemo::core
