/*
 * Tells whether a partition name is one of the four configuration or flash directory partitions,
 * ignoring case. A null name gives 0.
 */
#include <strings.h>

#include "updater/patch_info.h"

int UPDTIsConfigPartition(const char* szName) {
  if (szName == nullptr) {
    return 0;
  }
  for (const char* config : {"vemocfg", "vendor", "RedBoot Config", "FIS Directory"}) {
    if (strcasecmp(szName, config) == 0) {
      return 1;
    }
  }
  return 0;
}
