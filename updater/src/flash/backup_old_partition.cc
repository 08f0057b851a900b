#include <string>

#include "core/log.h"
#include "flash/backup_directory.h"
#include "platform/env.h"
#include "updater/flash_backup.h"
#include "updater/flash_write.h"
#include "updater/precheck.h"
#include "updater/status_files.h"

int UPDTBackupOldPartition(const FisEntry* pEntries, int count) {
  using vemo::platform::ShellQuote;
  if (pEntries == nullptr || count <= 0) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error ", __func__, __LINE__);
    return -1;
  }
  vemo::platform::Env* env = vemo::platform::Env::Current();
  const std::string directory = ShellQuote(BackupDirectory());
  const std::string fresh = ShellQuote(env->Program("/bin/rm")) + " -rf " + directory + "; " +
                            ShellQuote(env->Program("/bin/mkdir")) + " -p " + directory;
  vemo::Log(LOG_ERR, "szCmd=[%s]", fresh.c_str());
  if (UPDTExecute(fresh.c_str()) != 0) {
    return -1;
  }
  for (int i = 0; i < count; ++i) {
    const std::string name(FisName(pEntries[i]));
    const char* device = SzUPDTGetDeviceByName(name.c_str());
    if (device == nullptr) {
      vemo::Log(LOG_ERR, "%s(%d): fail to get device path", __func__, __LINE__);
      return -1;
    }
    const std::string copy = ShellQuote(env->Program("/bin/dd")) +
                             " if=" + ShellQuote(env->Resolve(device)) +
                             " of=" + ShellQuote(BackupFile(name)) + " bs=16384";
    vemo::Log(LOG_ERR, "%s(%d): command=[%s]", __func__, __LINE__, copy.c_str());
    if (UPDTExecute(copy.c_str()) != 0) {
      return -1;
    }
    UPDTSetProgress('P', 30 + 5 * i);
  }
  // The backup is complete only with its manifest, written once every file is there.
  return UPDTWriteBackupManifest(BackupDirectory().c_str(), pEntries, count);
}
