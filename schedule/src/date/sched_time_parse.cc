/*
 * Parses time text of the form hour:minute into the hour and minute fields, leaving the date
 * fields untouched.
 */
#include <cstdlib>
#include <string_view>

#include "core/error.h"
#include "core/log.h"
#include "date/date_text.h"
#include "schedule/date.h"

namespace {
constexpr char kSource[] = "sched_time_parse";
}  // namespace

int VEMOSchedTimeParse(const char* szText, VEMOSchedDate* pDate) {
  if (szText == nullptr || pDate == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const std::string_view text(szText);
  const size_t colon = text.find(':');
  // The text must be 3 to 5 characters of digits and ':', with the colon at index 1 or 2. For
  // example, "7:05" gives hour 7 and minute 5.
  if (!vemo::schedule::DigitsAndSeparator(text, 3, 5, ':') || (colon != 1 && colon != 2)) {
    vemo::Log(LOG_ERR, "%s:%d Bad time format: [%s]", kSource, __LINE__, szText);
    VLIBCErrorSet(VLIBC_ERR_ENTRY_FORMAT, kSource, __LINE__);
    return -1;
  }
  pDate->hour = static_cast<uint32_t>(std::strtoul(szText, nullptr, 10));
  pDate->minute = static_cast<uint32_t>(std::strtoul(szText + colon + 1, nullptr, 10));
  return 0;
}
