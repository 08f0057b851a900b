/*
 * Checks only a text's length and its character set. Where the separators fall, and how many there
 * are, is left to the date and time parsers.
 */
#include "date/date_text.h"

#include <cctype>

namespace vemo::schedule {

bool DigitsAndSeparator(std::string_view text, size_t min, size_t max, char separator) {
  if (text.size() < min || text.size() > max) {
    return false;
  }
  for (char c : text) {
    if (c != separator && !std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

}  // namespace vemo::schedule
