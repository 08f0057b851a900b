/*
 * Turns the low seven bits of a weekday mask into a seven-character '0'/'1' string.
 */
#include "migration/tasks/week_text.h"

namespace vemo::updater {

std::string WeekText(unsigned int mask) {
  std::string week(7, '0');
  for (int day = 0; day < 7; ++day) {
    if (mask & (1u << day)) {
      week[day] = '1';
    }
  }
  return week;
}

}  // namespace vemo::updater
