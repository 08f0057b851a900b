/*
 * Returns 1 when signal 0 reaches the pid in the file at `szPath`, else 0.
 */
#include "core/proc.h"

int VLIBCProcPidFileAlive(const char* szPath) {
  return VLIBCProcSignalByPidFile(szPath, 0) == 0 ? 1 : 0;
}
