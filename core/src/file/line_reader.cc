#include "file/line_reader.h"

#include <stdio.h>

namespace vemo::core {

bool LineReader::Next(std::string_view* line) {
  ssize_t length = getline(&buffer_, &capacity_, in_);
  if (length < 0) {
    return false;
  }
  *line = std::string_view(buffer_, static_cast<size_t>(length));
  return true;
}

}  // namespace vemo::core
