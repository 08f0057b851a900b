#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/log.h"
#include "flash/backup_directory.h"
#include "flash/host_checksum.h"
#include "platform/handles.h"
#include "updater/flash_backup.h"

namespace {

int Fail(int code, int line) {
  VLIBCErrorSet(code, "write_backup_manifest", line);
  return -1;
}

// Opens `path` with `flags`, syncs it and closes it.
bool Sync(const std::string& path, int flags) {
  vemo::platform::UniqueFd fd(open(path.c_str(), flags | O_CLOEXEC));
  return fd.get() >= 0 && fsync(fd.get()) == 0;
}

// Writes `text` to `path` (created or emptied) and syncs it.
bool WriteSynced(const std::string& path, const std::string& text) {
  vemo::platform::UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  return fd.get() >= 0 &&
         write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
         fsync(fd.get()) == 0;
}

}  // namespace

int UPDTWriteBackupManifest(const char* szBackupDir, const FisEntry* pEntries, int count) {
  if (szBackupDir == nullptr || pEntries == nullptr || count <= 0 ||
      count > kBackupPartitionSlots) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error ", __func__, __LINE__);
    return Fail(VLIBC_ERR_BAD_PARAMETER, __LINE__);
  }
  std::string text = "vemo flash backup 1\ndirectory\t" + std::string(gszDevMtdPartition) + "\t" +
                     std::to_string(count) + "\n";
  for (int i = 0; i < count; ++i) {
    const std::string name(FisName(pEntries[i]));
    const char* device = SzUPDTGetDeviceByName(name.c_str());
    if (device == nullptr || name.find_first_of("\t\n") != std::string::npos) {
      vemo::Log(LOG_ERR, "%s(%d): partition [%s] cannot be listed", __func__, __LINE__,
                name.c_str());
      return Fail(VLIBC_ERR_FORMAT, __LINE__);
    }
    const std::string file = BackupFile(szBackupDir, name);
    char crc[16];
    char bytes[16];
    if (!Sync(file, O_RDONLY) || !HostChecksum(file, crc, bytes) || crc[0] == '\0') {
      vemo::Log(LOG_ERR, "%s(%d): fail to check [%s]", __func__, __LINE__, file.c_str());
      return Fail(VLIBC_ERR_READ, __LINE__);
    }
    char line[160];
    std::snprintf(line, sizeof line, "partition\t%s\t%s\t%lu\t%lu\t%lu\t%s\t%s\n", name.c_str(),
                  device, static_cast<unsigned long>(FisFlashBase(pEntries[i])),
                  static_cast<unsigned long>(FisSize(pEntries[i])),
                  static_cast<unsigned long>(FisDataLength(pEntries[i])), crc, bytes);
    text += line;
  }
  text += "end\n";
  const std::string manifest = BackupManifestFile(szBackupDir);
  const std::string fresh = manifest + ".new";
  if (!WriteSynced(fresh, text) || rename(fresh.c_str(), manifest.c_str()) != 0 ||
      !Sync(szBackupDir, O_RDONLY | O_DIRECTORY)) {
    vemo::Log(LOG_ERR, "%s(%d): fail to write [%s]: %m", __func__, __LINE__, manifest.c_str());
    return Fail(VLIBC_ERR_WRITE, __LINE__);
  }
  return 0;
}
