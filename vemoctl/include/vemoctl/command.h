// The subcommands of vemoctl, the appliance's inspection tool, and the conventions they
// share. A command line is "vemoctl [--root DIR] GROUP [VERB] [OPTION...] [OPERAND...]";
// each subcommand declares its options and operands, and the tool checks them before
// the subcommand runs, so a subcommand only gets a command line that fits it.
//
// Exit statuses: 0 and 1 are each subcommand's own answers; a usage mistake prints one
// line naming it on stderr and gives 2; a failure prints what failed and why, with the
// error code in brackets, and gives 3. -h or --help anywhere prints the usage of what
// precedes it on stdout (status 0).
#ifndef VEMO_VEMOCTL_COMMAND_H_
#define VEMO_VEMOCTL_COMMAND_H_

#include <cerrno>
#include <map>
#include <string>
#include <vector>

namespace vemo::vemoctl {

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 3;

// The tool's version, printed by --version.
constexpr char kVersion[] = "vemoctl 1.1";

using Args = std::vector<std::string>;

// The checked command line of one subcommand.
struct Invocation {
  std::vector<std::string> operands;
  std::map<std::string, std::string> options;  // "--json" -> "", "--skip" -> its value

  bool Has(const std::string& option) const { return options.count(option) != 0; }
  // The value of an option that takes one, or "" when it was not given.
  std::string Value(const std::string& option) const;
};

struct Subcommand {
  const char* group;     // "flash"
  const char* verb;      // "show", or "" for a group that is a command by itself
  const char* synopsis;  // the options and operands, e.g. "[--json] FILE [TOLERANCE]"
  const char* summary;   // one line on what it does
  const char* help;      // the rest of its help: operands, options, output, statuses
  // The options: each word "--name" (a switch) or "--name=" (takes a value).
  const char* options;
  // The operands' names in order, the optional ones in brackets: "FILE [TOLERANCE]".
  const char* operands;
  int (*run)(const Invocation& invocation);
};

// Runs vemoctl with the arguments after the program's name. Returns the exit status.
int RunCommand(const Args& args);

// The name under which cron starts vemoctl for a scheduled task.
constexpr char kScheduledTaskProgram[] = "vemoschedtask";

// Runs vemoctl started under the program name `program` (the base name of argv[0]):
// under kScheduledTaskProgram it runs the task of "--run id=N", else RunCommand(args).
int RunProgram(const std::string& program, const Args& args);

// Prints "vemoctl: <what>" and the hint to the help of `command` (the whole tool when
// empty) as one line on stderr; returns kExitUsage.
int UsageError(const std::string& what, const std::string& command = "");

// Prints "vemoctl: <what>: <why> [0x%04X <file>:<line>]" from the process's error
// state on stderr; returns kExitFailure. Without `why`, the cause is `error` (errno as
// it was when the call failed) for the file errors of the error state, else the error
// code's kind in words.
int LibraryFailure(const std::string& what, const std::string& why = "", int error = errno);

// Prints "vemoctl: <what>" on stderr; returns kExitFailure.
int Failure(const std::string& what);

}  // namespace vemo::vemoctl

#endif  // VEMO_VEMOCTL_COMMAND_H_
