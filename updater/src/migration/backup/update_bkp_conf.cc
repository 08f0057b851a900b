/*
 * Converts share lists to folder lists in the local, network and S3 job files; LUN job files are
 * not touched.
 */
#include "core/log.h"
#include "migration/backup/backup_steps.h"

namespace {
constexpr char kSource[] = "updater_lib";
}  // namespace

int UpdateBkpConf(void) {
  if (UpdateBkpSharesToFolders(VEMO_LOCAL_BKP_CONF) < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to UpdateLocalBkpConf", kSource, __LINE__);
    return -1;
  }
  // Each file is tried only after the one before it succeeded.
  if (UpdateBkpSharesToFolders(VEMO_NET_BKP_CONF) < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to UpdateNetBkpConf", kSource, __LINE__);
    return -1;
  }
  if (UpdateBkpSharesToFolders(VEMO_S3_BKP_CONF) < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to UpdateS3BkpConf", kSource, __LINE__);
    return -1;
  }
  return 0;
}
