// Running a task's command now (through the shell on the appliance; in a simulated root
// under the program rule) and classifying how it ended, for the run operations of both
// back-ends.
#ifndef VEMO_SCHEDULE_BACKEND_RUN_COMMAND_H_
#define VEMO_SCHEDULE_BACKEND_RUN_COMMAND_H_

#include "schedule/task.h"

namespace vemo::schedule {

// Checks the arguments of a run operation (0x0D00, logged with `source`) and empties the
// comment. false when they are refused.
bool BeginRun(const VEMO_SCHED_TASK* task, const int* status, char* comment, int size,
              const char* source);

// Runs `command` with /bin/sh and sets the status: 3 exit status 0, 4 not started, 6
// ended by a signal (comment: its number), 7 any other exit status (comment: the
// status); the comment holds at most 3 characters and `size` bytes. In a simulated root
// the command runs only when it is one program with its arguments, without the shell and
// with its program found through the program rule (a program under a protected folder
// only as its stand-in beneath the root: without one, status 7 and "127"); any other
// command is not started (4, logged).
void RunAndClassify(const char* command, int* status, char* comment, int size);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_BACKEND_RUN_COMMAND_H_
