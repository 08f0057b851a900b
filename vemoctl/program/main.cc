// vemoctl: the appliance's inspection tool. The first argument names a subcommand group
// (src/commands.cc), which gets the remaining arguments. Started as "vemoschedtask" (a
// link to it), it runs a scheduled task for cron.
#include <string>

#include "vemoctl/command.h"

int main(int argc, char** argv) {
  const std::string program = argc > 0 ? argv[0] : "";
  return vemo::vemoctl::RunProgram(program.substr(program.rfind('/') + 1),
                                   vemo::vemoctl::Args(argv + 1, argv + argc));
}
