/*
 * Parses a date written as year/month/day into the year, month and day fields, leaving hour,
 * minute and weekday untouched.
 */
#include <cstdlib>
#include <string_view>

#include "core/error.h"
#include "core/log.h"
#include "date/date_text.h"
#include "schedule/date.h"

namespace {
constexpr char kSource[] = "sched_date_parse";
}  // namespace

int VEMOSchedDateParse(const char* szText, VEMOSchedDate* pDate) {
  if (szText == nullptr || pDate == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const std::string_view text(szText);
  const size_t first = text.find('/');
  const size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
  // The text must be 8 to 10 characters of digits and '/'. The first '/' must sit at index 4,
  // giving a four-digit year, and the second must come 2 or 3 characters later, giving a one- or
  // two-digit month.
  if (!vemo::schedule::DigitsAndSeparator(text, 8, 10, '/') || first != 4 ||
      second == std::string_view::npos || second - first < 2 || second - first > 3) {
    vemo::Log(LOG_ERR, "%s:%d Bad date format: [%s]", kSource, __LINE__, szText);
    VLIBCErrorSet(VLIBC_ERR_ENTRY_FORMAT, kSource, __LINE__);
    return -1;
  }
  // strtoul stops at the first '/', so each call reads only its own field; the month and day are
  // read from just past their slashes.
  pDate->year = static_cast<uint32_t>(std::strtoul(szText, nullptr, 10));
  pDate->month = static_cast<uint32_t>(std::strtoul(szText + first + 1, nullptr, 10));
  pDate->day = static_cast<uint32_t>(std::strtoul(szText + second + 1, nullptr, 10));
  return 0;
}
