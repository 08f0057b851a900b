#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "core/log.h"
#include "flash/backup_directory.h"
#include "flash/flash_transfer.h"
#include "platform/device.h"
#include "platform/files.h"
#include "updater/flash_backup.h"
#include "updater/flash_write.h"

namespace {

constexpr char kOperation[] = "UPDTBackupOldPartition";
constexpr size_t kBackupBlock = 16384;

// Copies the partition device `path` whole into the backup file `file` (created or
// emptied) through the device seam: the bytes copied, or -1 (logged).
long long CopyPartition(const vemo::platform::Path& path, const vemo::platform::Path& file) {
  vemo::platform::UniqueDevice source(path, O_RDONLY);
  if (!source.ok()) {
    LogTransferError(kOperation, __LINE__, "open", path.c_str());
    return -1;
  }
  vemo::platform::File target =
      vemo::platform::File::Open(file, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (!target) {
    LogTransferError(kOperation, __LINE__, "open", file.c_str());
    return -1;
  }
  std::unique_ptr<char[]> block = AllocateFlashBlock(kOperation, kBackupBlock);
  if (!block) {
    return -1;
  }
  long long copied = 0;
  for (;;) {
    errno = 0;
    const ssize_t count = source.Read(block.get(), kBackupBlock);
    if (count == 0) {
      return copied;
    }
    if (count < 0) {
      LogTransferError(kOperation, __LINE__, "read file", path.c_str());
      return -1;
    }
    if (target.WriteAll(block.get(), static_cast<size_t>(count)) != 0) {
      LogTransferError(kOperation, __LINE__, "write file", file.c_str());
      return -1;
    }
    copied += count;
  }
}

// Saves the partition device `device` (an appliance path) into its backup file `file`,
// then reads the device again and compares it with the file: a read that returned
// wrong bytes would make a backup that restores damage.
bool SavePartition(const char* device, const std::string& file) {
  const vemo::platform::Path path = vemo::platform::Path::Appliance(device);
  vemo::Log(LOG_ERR, "%s(%d): copy [%s] to [%s]", kOperation, __LINE__, path.c_str(), file.c_str());
  const long long copied = CopyPartition(path, vemo::platform::Path::Host(file));
  return copied == 0 ||
         (copied > 0 && UPDTVerifyFile(file.c_str(), device, copied, kBackupBlock, nullptr) == 0);
}

}  // namespace

int UPDTBackupOldPartition(const FisEntry* pEntries, int count, FlashProgress* pProgress) {
  if (pEntries == nullptr || count <= 0) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error ", __func__, __LINE__);
    return -1;
  }
  // The directory is made anew; one that cannot be emptied is still used, as every
  // backup file and the manifest are written afresh.
  const std::string directory = BackupDirectory();
  const vemo::platform::Path folder = vemo::platform::Path::Host(directory);
  vemo::platform::RemoveTree(folder);
  // The folder's name is made durable before anything is saved in it: a rerun after a
  // power cut finds the backup by that name.
  if (vemo::platform::MakeDirectories(folder) != 0 ||
      vemo::platform::SyncDirectory(folder.Parent()) != 0) {
    vemo::Log(LOG_ERR, "%s(%d): fail to make [%s]: (%d) %s", __func__, __LINE__, directory.c_str(),
              errno, std::strerror(errno));
    return -1;
  }
  for (int i = 0; i < count; ++i) {
    const std::string name(FisName(pEntries[i]));
    const char* device = SzUPDTGetDeviceByName(name.c_str());
    if (device == nullptr) {
      vemo::Log(LOG_ERR, "%s(%d): fail to get device path", __func__, __LINE__);
      return -1;
    }
    if (!SavePartition(device, BackupFile(name))) {
      return -1;
    }
    if (pProgress != nullptr) {
      pProgress->PartitionSaved(i);
    }
  }
  // The backup is complete only with its manifest, written once every file is there.
  return UPDTWriteBackupManifest(directory.c_str(), pEntries, count);
}
