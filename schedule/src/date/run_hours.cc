/*
 * Lists the hours at which a task runs in one day, stepping from RunHour by RepeatHour.
 */
#include "date/run_hours.h"

#include <algorithm>

namespace vemo::schedule {
namespace {
constexpr size_t kMaxRunHours = 32;
}  // namespace

std::vector<unsigned> RunHours(const VEMO_SCHED_TASK& task) {
  std::vector<unsigned> hours{task.RunHour};
  if (task.RepeatHour == 0) {
    return hours;
  }
  // Taking the maximum still yields RunHour alone when LastWorkHour is earlier. For example,
  // RunHour 8, RepeatHour 4 and LastWorkHour 18 give 8, 12 and 16.
  const unsigned long last = std::max(task.RunHour, task.LastWorkHour);
  for (unsigned long hour = static_cast<unsigned long>(task.RunHour) + task.RepeatHour;
       hour <= last && hours.size() < kMaxRunHours; hour += task.RepeatHour) {
    hours.push_back(static_cast<unsigned>(hour));
  }
  return hours;
}

}  // namespace vemo::schedule
