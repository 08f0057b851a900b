/*
 * Checksums a file through the cksum tool after mapping the path to the appliance. A null argument
 * returns -1 without a log, and a tool failure returns -1 with one.
 */
#include "core/log.h"
#include "flash/host_checksum.h"
#include "platform/path.h"
#include "updater/patch_info.h"

int UPDTGetChecksum(const char* szPath, char* szCrc, char* szLength) {
  if (szPath == nullptr || szCrc == nullptr || szLength == nullptr) {
    return -1;
  }
  if (!HostChecksum(vemo::platform::Path::Appliance(szPath).str(), szCrc, szLength)) {
    vemo::Log(LOG_ERR, "Fail to get checksum of %s\n", szPath);
    return -1;
  }
  return 0;
}
