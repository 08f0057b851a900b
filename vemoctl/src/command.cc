#include "vemoctl/command.h"

#include <cstdio>

#include "commands.h"
#include "core/error.h"

namespace vemo::vemoctl {

int RunCommand(const Args& args) {
  if (!args.empty()) {
    for (const Command& command : kCommands) {
      if (args[0] == command.name) {
        return command.run(Args(args.begin() + 1, args.end()));
      }
    }
  }
  return Usage();
}

int RunProgram(const std::string& program, const Args& args) {
  return program == kScheduledTaskProgram ? ScheduledTaskProgram(args) : RunCommand(args);
}

int Usage() {
  std::fputs("usage:\n", stderr);
  for (const Command& command : kCommands) {
    std::fputs(command.usage, stderr);
  }
  return kExitUsage;
}

int LibraryFailure(const std::string& what) {
  std::fprintf(stderr, "vemoctl: %s failed: error 0x%04X (%s:%d)\n", what.c_str(), VLIBCErrorCode(),
               VLIBCErrorFile(), VLIBCErrorLine());
  return kExitFailure;
}

}  // namespace vemo::vemoctl
