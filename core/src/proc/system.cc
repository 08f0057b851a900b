/*
 * Hands `szCmd` to the platform's System call; a null command returns 0 and runs nothing.
 */
#include "core/proc.h"
#include "platform/env.h"

int VLIBCSystem(const char* szCmd) {
  if (szCmd == nullptr) {
    return 0;
  }
  return vemo::platform::Env::Current()->System(szCmd);
}
