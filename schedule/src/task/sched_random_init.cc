/*
 * Seeds rand() once per process from the current time plus the process id, so two processes
 * started at the same moment get different seeds. Later calls do nothing.
 */
#include <unistd.h>

#include <cstdlib>

#include "platform/env.h"
#include "schedule/task.h"

void VEMOSchedRandomInit(void) {
  static bool seeded = false;
  if (!seeded) {
    std::srand(static_cast<unsigned>(vemo::platform::Env::Current()->Now() + getpid()));
    seeded = true;
  }
}
