// The table of vemoctl's subcommands, in the order the usage lists them, and their
// functions. Each group's functions live in "<group>_command.cc".
#ifndef VEMO_VEMOCTL_COMMANDS_H_
#define VEMO_VEMOCTL_COMMANDS_H_

#include <vector>

#include "vemoctl/command.h"

namespace vemo::vemoctl {

extern const std::vector<Subcommand> kSubcommands;

int FlashShowCommand(const Invocation& invocation);
int FlashRestoreCommand(const Invocation& invocation);
int ServicesCommand(const Invocation& invocation);
int PortCheckCommand(const Invocation& invocation);
int DbDumpCommand(const Invocation& invocation);
int DbGetCommand(const Invocation& invocation);
int DbCheckCommand(const Invocation& invocation);
int TasksListCommand(const Invocation& invocation);
int TasksShowCommand(const Invocation& invocation);
int TasksRunCommand(const Invocation& invocation);
int UpdateStatusCommand(const Invocation& invocation);

// The program cron starts for a scheduled task: "vemoschedtask --run id=N" runs task N as
// "vemoctl tasks run N" does (tasks_command.cc).
int ScheduledTaskProgram(const Args& args);

}  // namespace vemo::vemoctl

#endif  // VEMO_VEMOCTL_COMMANDS_H_
