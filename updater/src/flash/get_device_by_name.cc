/*
 * Finds a partition's device in the active layout by case-insensitive name, stopping at the null
 * end pair. It returns the table's own string, or logs and returns null.
 */
#include <strings.h>

#include "core/log.h"
#include "updater/mtd.h"

const char* SzUPDTGetDeviceByName(const char* szName) {
  if (szName == nullptr) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error", __func__, __LINE__);
    return nullptr;
  }
  for (const PartitionDevice& pair : gPartitionDevices) {
    if (pair.name == nullptr) {
      break;
    }
    if (strcasecmp(pair.name, szName) == 0) {
      return pair.device;
    }
  }
  vemo::Log(LOG_ERR, "%s(%d): unknown partition name [%s]", __func__, __LINE__, szName);
  return nullptr;
}
