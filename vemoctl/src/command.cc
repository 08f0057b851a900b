/*
 * Reads vemoctl's command line, picks a subcommand from kSubcommands, and formats the tool's help,
 * usage errors and failures. RunCommand consumes the leading tool options (help, --version,
 * --root), then takes the group name and, for a group whose entries have verbs, the verb. A -h or
 * --help anywhere after that prints the chosen command's help. Otherwise Parse checks the
 * remaining words against the Subcommand's declared options and operands, and the root's usability
 * is checked before run is called. UsageError and Failure each print one stderr line, and
 * LibraryFailure adds the library's error code, source file and line.
 */
#include "vemoctl/command.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "commands.h"
#include "core/error.h"
#include "core/log.h"
#include "platform/env.h"

namespace vemo::vemoctl {
namespace {

constexpr char kToolUsage[] = "vemoctl [--root DIR] COMMAND [OPTION...] [OPERAND...]";

constexpr char kToolHelp[] =
    "Inspects the appliance it runs on, or the simulated appliance beneath a root.\n"
    "\n"
    "options before the command:\n"
    "  --root DIR     the simulated appliance beneath DIR, for the programs it starts too\n"
    "                 (development builds only); a root that does not exist is refused\n"
    "  -h, --help     this help; after a command, that command's help\n"
    "  --version      the tool's version\n"
    "\n"
    "Paths: every FILE, SOURCE and PATCH_DIR operand is an appliance path, as the\n"
    "appliance's own programs see it: an absolute path is taken beneath the root, a\n"
    "relative one from the current directory.\n"
    "\n"
    "Exit status: 0 and 1 are each command's answers, 2 a usage mistake, 3 a failure.\n";

// Joins group and verb with a space, or gives the group alone when the verb is empty, as in "flash
// show" versus "flash".
std::string CommandName(const Subcommand& command) {
  return std::string(command.group) + (command.verb[0] != '\0' ? " " : "") + command.verb;
}

// Splits on any whitespace, so an empty options or operands string yields no words.
std::vector<std::string> Words(const char* text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) {
    words.push_back(word);
  }
  return words;
}

bool IsHelp(const std::string& arg) {
  return arg == "-h" || arg == "--help";
}

// The usage line, a blank line and the summary come first; a second blank line is printed only
// when there is further help text to follow.
void PrintHelp(const Subcommand& command) {
  std::printf("usage: vemoctl %s%s%s\n\n%s\n%s", CommandName(command).c_str(),
              command.synopsis[0] != '\0' ? " " : "", command.synopsis, command.summary,
              command.help[0] != '\0' ? "\n" : "");
  std::fputs(command.help, stdout);
}

void PrintToolHelp() {
  std::printf("usage: %s\n\n%s\ncommands:\n", kToolUsage, kToolHelp);
  for (const Subcommand& command : kSubcommands) {
    std::printf("  vemoctl %s%s%s\n      %s\n", CommandName(command).c_str(),
                command.synopsis[0] != '\0' ? " " : "", command.synopsis, command.summary);
  }
  std::puts("\n\"vemoctl COMMAND --help\" explains a command.");
}

// The subcommands of `group`, in table order.
std::vector<const Subcommand*> Group(const std::string& group) {
  std::vector<const Subcommand*> found;
  for (const Subcommand& command : kSubcommands) {
    if (group == command.group) {
      found.push_back(&command);
    }
  }
  return found;
}

// Puts ", " between verbs and " or " before the last, so three verbs a, b, c give "a, b or c", two
// give "a or b", and one gives just "a".
std::string VerbList(const std::vector<const Subcommand*>& group) {
  std::string list;
  for (size_t i = 0; i < group.size(); ++i) {
    list += std::string(i == 0 ? "" : i + 1 == group.size() ? " or " : ", ") + group[i]->verb;
  }
  return list;
}

// Checks the arguments after the command's name against its options and operands.
// Returns -1 with `invocation` filled, else the exit status of the usage error.
int Parse(const Subcommand& command, const Args& args, Invocation* invocation) {
  const std::string name = CommandName(command);
  const std::vector<std::string> known = Words(command.options);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Any word of at least two characters starting with '-' is taken as an option wherever it
    // stands, so a lone "-" counts as an operand.
    if (arg.size() < 2 || arg[0] != '-') {
      invocation->operands.push_back(arg);
      continue;
    }
    // The name is the part before the first '=', so "--skip=3" is looked up as "--skip".
    const std::string option = arg.substr(0, arg.find('='));
    bool takes_value = false;
    bool listed = false;
    // A listed "--name" or "--name=" matches the same option, and the listed word decides whether
    // it takes a value.
    for (const std::string& word : known) {
      if (word == option || word == option + "=") {
        listed = true;
        takes_value = word.back() == '=';
      }
    }
    if (!listed) {
      return UsageError(name + ": unknown option " + option, name);
    }
    if (!takes_value) {
      if (option != arg) {
        return UsageError(name + ": " + option + " takes no value", name);
      }
      invocation->options[option] = "";
    } else if (option != arg) {
      // "--skip=3" stores "3"; "--skip=" stores an empty value.
      invocation->options[option] = arg.substr(option.size() + 1);
    } else if (i + 1 < args.size()) {
      // The next argument becomes the value even when it begins with '-'. A repeated option keeps
      // its last value.
      invocation->options[option] = args[++i];
    } else {
      return UsageError(name + ": " + option + " needs a value", name);
    }
  }
  const std::vector<std::string> operands = Words(command.operands);
  size_t required = 0;
  // Required operands are the leading words without '['. For "FILE [TOLERANCE]" that is 1, with at
  // most 2 allowed; giving none reports "missing FILE".
  while (required < operands.size() && operands[required][0] != '[') {
    ++required;
  }
  if (invocation->operands.size() < required) {
    return UsageError(name + ": missing " + operands[invocation->operands.size()], name);
  }
  if (invocation->operands.size() > operands.size()) {
    return UsageError(name + ": unexpected " + invocation->operands[operands.size()], name);
  }
  return -1;
}

// The kind of an error code in words.
const char* KindText(int code) {
  // An entry matches on the code's high byte only, so the low byte never changes the text. A kind
  // not in the table yields "failed".
  static const struct {
    int kind;
    const char* text;
  } kKinds[] = {
      {VLIBC_ERR_BUFFER_TOO_SMALL, "a value does not fit its buffer"},
      {VLIBC_ERR_OUT_OF_MEMORY, "out of memory"},
      {VLIBC_ERR_ACCESS, "permission denied"},
      {VLIBC_ERR_LOCK_TIMEOUT, "the lock stayed busy"},
      {VLIBC_ERR_NO_SUCH_FILE, "no such file"},
      {VLIBC_ERR_OPEN, "cannot be opened"},
      {VLIBC_ERR_READ, "cannot be read"},
      {VLIBC_ERR_WRITE, "cannot be written"},
      {VLIBC_ERR_BAD_PARAMETER, "bad argument"},
      {VLIBC_ERR_NOT_FOUND, "not found"},
      {VLIBC_ERR_SECTION_NOT_FOUND, "a section is missing or incomplete"},
      {VLIBC_ERR_STAT, "no file status"},
      {VLIBC_ERR_CHILD, "a program failed"},
      {VLIBC_ERR_FORMAT, "not in the expected format"},
      {VLIBC_ERR_ENTRY_FORMAT, "an entry is not in the expected format"},
      {VLIBC_ERR_IO, "input/output error"},
      {VLIBC_ERR_DB_FORMAT, "not a key-value database file"},
      {VLIBC_ERR_DB_READ, "the database cannot be read"},
  };
  for (const auto& kind : kKinds) {
    if ((code & 0xFF00) == kind.kind) {
      return kind.text;
    }
  }
  return "failed";
}

}  // namespace

std::string Invocation::Value(const std::string& option) const {
  const auto found = options.find(option);
  return found == options.end() ? "" : found->second;
}

int RunCommand(const Args& args) {
  size_t i = 0;
  // Tool options are only the words before the first one that does not start with '-'; that first
  // word is taken as the group.
  for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
    const std::string& arg = args[i];
    if (IsHelp(arg)) {
      PrintToolHelp();
      return 0;
    }
    if (arg == "--version") {
      std::puts(kVersion);
      return 0;
    }
    if (arg == "--root" || arg.rfind("--root=", 0) == 0) {
      // "--root=DIR" yields DIR from offset 7. A bare "--root" yields "" here and then takes the
      // next argument instead, while "--root=" stays empty and is refused.
      std::string root = arg.size() > 6 ? arg.substr(7) : "";
      if (arg == "--root") {
        if (i + 1 == args.size()) {
          return UsageError("--root needs a directory");
        }
        root = args[++i];
      }
      if (root.empty()) {
        return UsageError("--root needs a directory");
      }
      // When platform::UseRoot refuses the root, this is reported as a usage mistake rather than a
      // failure.
      if (!platform::UseRoot(root)) {
        return UsageError("--root: this build acts on the appliance it runs on only");
      }
      continue;
    }
    return UsageError("unknown option " + arg);
  }
  if (i == args.size()) {
    return UsageError("no command given");
  }
  const std::string& group_name = args[i++];
  const std::vector<const Subcommand*> group = Group(group_name);
  if (group.empty()) {
    return UsageError("unknown command " + group_name);
  }
  // Only the first entry's verb decides whether this group expects a verb.
  const Subcommand* command = group[0];
  if (command->verb[0] != '\0') {
    if (i == args.size()) {
      return UsageError(group_name + ": missing subcommand (" + VerbList(group) + ")", group_name);
    }
    // Help right after a group with verbs prints every verb's help, with a blank line between
    // them.
    if (IsHelp(args[i])) {
      for (size_t k = 0; k < group.size(); ++k) {
        std::fputs(k > 0 ? "\n" : "", stdout);
        PrintHelp(*group[k]);
      }
      return 0;
    }
    command = nullptr;
    for (const Subcommand* candidate : group) {
      if (args[i] == candidate->verb) {
        command = candidate;
      }
    }
    if (command == nullptr) {
      return UsageError(
          group_name + ": unknown subcommand " + args[i] + " (" + VerbList(group) + ")",
          group_name);
    }
    ++i;
  }
  // The cast gives the iterator offset a signed type.
  const Args rest(args.begin() + static_cast<long>(i), args.end());
  // Help is looked for before parsing, so it takes precedence over any usage error. It is honoured
  // even where it would be an option's value, as in "--skip --help".
  for (const std::string& arg : rest) {
    if (IsHelp(arg)) {
      PrintHelp(*command);
      return 0;
    }
  }
  Invocation invocation;
  if (const int status = Parse(*command, rest, &invocation); status >= 0) {
    return status;
  }
  // The root is checked only once the command line is known to fit, so help and usage errors never
  // depend on it. This returns 2 without printing anything itself.
  if (!platform::RootUsable("vemoctl")) {
    return kExitUsage;
  }
  return command->run(invocation);
}

int RunProgram(const std::string& program, const Args& args) {
  return program == kScheduledTaskProgram ? ScheduledTaskProgram(args) : RunCommand(args);
}

int UsageError(const std::string& what, const std::string& command) {
  // For example, UsageError("no command given") prints `vemoctl: no command given; see "vemoctl
  // --help"`, and with command "flash show" the hint becomes "vemoctl flash show --help".
  std::fprintf(stderr, "vemoctl: %s; see \"vemoctl %s%s--help\"\n", what.c_str(), command.c_str(),
               command.empty() ? "" : " ");
  return kExitUsage;
}

int LibraryFailure(const std::string& what, const std::string& why, int error) {
  const int code = VLIBCErrorCode();
  const int kind = code & 0xFF00;
  // Only these kinds relate to a file, so only for them does the errno value describe the cause.
  const bool file_error = kind == VLIBC_ERR_NO_SUCH_FILE || kind == VLIBC_ERR_OPEN ||
                          kind == VLIBC_ERR_READ || kind == VLIBC_ERR_WRITE ||
                          kind == VLIBC_ERR_STAT || kind == VLIBC_ERR_ACCESS;
  std::string cause = why;
  if (cause.empty()) {
    // The `error` default is evaluated at the call site, before this function's own calls can
    // change errno. A zero errno falls back to the kind text.
    cause = file_error && error != 0 ? std::strerror(error) : KindText(code);
  }
  // The code is printed as at least four hex digits, followed by the file and line recorded with
  // the error.
  std::fprintf(stderr, "vemoctl: %s: %s [0x%04X %s:%d]\n", what.c_str(), cause.c_str(), code,
               ErrorFileText(), VLIBCErrorLine());
  return kExitFailure;
}

int Failure(const std::string& what) {
  std::fprintf(stderr, "vemoctl: %s\n", what.c_str());
  return kExitFailure;
}

}  // namespace vemo::vemoctl
