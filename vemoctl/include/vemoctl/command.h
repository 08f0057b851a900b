// The subcommands of vemoctl, the appliance's inspection tool, and the conventions they
// share: each subcommand group ("flash", "services", "db", ...) is one function taking
// the arguments after its name and returning the program's exit status.
//
// Exit statuses: 0 and 1 are each subcommand's own answers; a usage error prints the
// usage on stderr and gives 2; a failing library call prints its message with the error
// code and gives 3.
#ifndef VEMO_VEMOCTL_COMMAND_H_
#define VEMO_VEMOCTL_COMMAND_H_

#include <string>
#include <vector>

namespace vemo::vemoctl {

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 3;

using Args = std::vector<std::string>;

struct Command {
  const char* name;   // the group's name on the command line
  const char* usage;  // its usage lines, each beginning "  vemoctl NAME"
  int (*run)(const Args& args);
};

// Runs the group named by args[0] with the arguments after it; the usage when there is
// no such group. Returns the exit status.
int RunCommand(const Args& args);

// The name under which cron starts vemoctl for a scheduled task.
constexpr char kScheduledTaskProgram[] = "vemoschedtask";

// Runs vemoctl started under the program name `program` (the base name of argv[0]):
// under kScheduledTaskProgram it runs the task of "--run id=N", else RunCommand(args).
int RunProgram(const std::string& program, const Args& args);

// Prints the usage of every subcommand on stderr; returns kExitUsage.
int Usage();

// Prints "vemoctl: <what> failed: error 0x%04X (<file>:<line>)" from the process's error
// state on stderr; returns kExitFailure.
int LibraryFailure(const std::string& what);

}  // namespace vemo::vemoctl

#endif  // VEMO_VEMOCTL_COMMAND_H_
