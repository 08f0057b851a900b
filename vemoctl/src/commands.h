// The table of vemoctl's subcommand groups, in the order the usage lists them. Each
// group's function lives in "<name>_command.cc".
#ifndef VEMO_VEMOCTL_COMMANDS_H_
#define VEMO_VEMOCTL_COMMANDS_H_

#include <vector>

#include "vemoctl/command.h"

namespace vemo::vemoctl {

extern const std::vector<Command> kCommands;

// vemoctl flash show | restore PATCH_DIR
int FlashCommand(const Args& args);

// vemoctl services
int ServicesCommand(const Args& args);

// vemoctl port-check [--skip NAME[,NAME...]] [--sources SOURCES] PORTTEXT
int PortCheckCommand(const Args& args);

// vemoctl db dump FILE [--skip-bookkeeping] | get FILE KEY | check FILE SOURCE [TOLERANCE]
int DbCommand(const Args& args);

// vemoctl tasks list | show ID | run ID (tasks_command.cc).
int TasksCommand(const Args& args);

// The program cron starts for a scheduled task: "vemoschedtask --run id=N" runs task N as
// "vemoctl tasks run N" does (tasks_command.cc).
int ScheduledTaskProgram(const Args& args);

}  // namespace vemo::vemoctl

#endif  // VEMO_VEMOCTL_COMMANDS_H_
