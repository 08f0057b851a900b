/*
 * Whether the defaults enable the second serial port, read once per process.
 */
#include "core/key_value.h"
#include "schedule/power.h"

int VEMOSupportUART2(void) {
  static const int supported = VLIBCConfDefaultIsYes("supportuart2") == 1 ? 1 : 0;
  return supported;
}
