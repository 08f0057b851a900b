// vemoctl: the appliance's inspection tool. The first argument names a subcommand group
// (src/commands.cc), which gets the remaining arguments.
#include "vemoctl/command.h"

int main(int argc, char** argv) {
  return vemo::vemoctl::RunCommand(vemo::vemoctl::Args(argv + 1, argv + argc));
}
