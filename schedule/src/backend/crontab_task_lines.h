// The crontab's task lines: the lines that name the task program, one per enabled
// ordinary task, kept after every other line of the crontab and ordered by task ID.
#ifndef VEMO_SCHEDULE_BACKEND_CRONTAB_TASK_LINES_H_
#define VEMO_SCHEDULE_BACKEND_CRONTAB_TASK_LINES_H_

#include <functional>
#include <string>
#include <vector>

#include "schedule/task.h"

namespace vemo::schedule {

struct TaskLine {
  long id;           // the task ID the line runs
  std::string text;  // the line without its line break
};

// Appends the crontab line of `task` when it is enabled and can run; false after
// recording 0x0B00 (the line does not fit its buffer).
bool AddTaskLine(const VEMO_SCHED_TASK& task, std::vector<TaskLine>* lines);

// Rewrites the crontab under its lock: the lines that do not name the task program
// unchanged and in order, then the task lines that `edit` makes of the present ones
// (given in file order; a line that does not end in the task's "--run id=N" is left
// out), each with a line break; a crontab that would stay as it is is not rewritten.
// false after recording 0x2700 (the crontab cannot be
// read), 0x0900, 0x0B00 (also a failed `edit`) or 0x2800.
bool RewriteTaskLines(const std::function<bool(std::vector<TaskLine>*)>& edit);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_BACKEND_CRONTAB_TASK_LINES_H_
