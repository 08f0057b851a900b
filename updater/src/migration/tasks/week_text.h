// The week text of a scheduled task made from a weekday mask.
#ifndef VEMO_UPDATER_MIGRATION_TASKS_WEEK_TEXT_H_
#define VEMO_UPDATER_MIGRATION_TASKS_WEEK_TEXT_H_

#include <string>

namespace vemo::updater {

// Seven characters, Sunday first: '1' where bit i of `mask` is set, else '0'.
std::string WeekText(unsigned int mask);

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_MIGRATION_TASKS_WEEK_TEXT_H_
