// The shape check shared by the date and time parsers.
#ifndef VEMO_SCHEDULE_DATE_DATE_TEXT_H_
#define VEMO_SCHEDULE_DATE_DATE_TEXT_H_

#include <string_view>

namespace vemo::schedule {

// true when `text` is `min` to `max` characters long and holds only digits and
// `separator`.
bool DigitsAndSeparator(std::string_view text, size_t min, size_t max, char separator);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_DATE_DATE_TEXT_H_
