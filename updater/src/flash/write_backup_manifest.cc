/*
 * Writes the manifest that UPDTReadBackupManifest checks later: a header, a directory line with
 * the flash directory device and the record count, one tab-separated partition line per record
 * with its backup file's checksum and byte count, and "end". Each backup file is synced before it
 * is summed. The manifest goes to a ".new" file, which is synced and renamed over the old name,
 * and then the directory is synced, so after a crash the name holds either the old manifest or the
 * complete new one.
 */
#include <fcntl.h>

#include <cstdio>
#include <string>

#include "core/log.h"
#include "flash/backup_directory.h"
#include "flash/file_cksum.h"
#include "platform/files.h"
#include "updater/flash_backup.h"

namespace {

int Fail(int code, int line) {
  VLIBCErrorSet(code, "write_backup_manifest", line);
  return -1;
}

// Opens `path` read-only, syncs it and closes it.
bool Sync(const vemo::platform::Path& path) {
  // A read-only handle is enough to flush data that other handles wrote to the file earlier.
  vemo::platform::File file = vemo::platform::File::Open(path, O_RDONLY);
  return file && file.Sync() == 0;
}

// Writes `text` to `path` (created or emptied) and syncs it.
bool WriteSynced(const vemo::platform::Path& path, const std::string& text) {
  vemo::platform::File file = vemo::platform::File::Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  return file && file.WriteAll(text.data(), text.size()) == 0 && file.Sync() == 0;
}

}  // namespace

int UPDTWriteBackupManifest(const char* szBackupDir, const FisEntry* pEntries, int count) {
  // The count is capped at kBackupPartitionSlots, the same limit that the reader applies.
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
    // A name with no device, or one that holds a tab or newline, would break the line format that
    // the reader splits on.
    if (device == nullptr || name.find_first_of("\t\n") != std::string::npos) {
      vemo::Log(LOG_ERR, "%s(%d): partition [%s] cannot be listed", __func__, __LINE__,
                name.c_str());
      return Fail(VLIBC_ERR_FORMAT, __LINE__);
    }
    const std::string file = BackupFile(szBackupDir, name);
    char crc[16];
    char bytes[16];
    if (!Sync(vemo::platform::Path::Host(file)) ||
        !FileCksum(vemo::platform::Path::Host(file), crc, bytes)) {
      vemo::Log(LOG_ERR, "%s(%d): fail to check [%s]", __func__, __LINE__, file.c_str());
      return Fail(VLIBC_ERR_READ, __LINE__);
    }
    char line[160];
    // Offset, size and data length are written in decimal, the only form the reader's Number
    // accepts.
    std::snprintf(line, sizeof line, "partition\t%s\t%s\t%lu\t%lu\t%lu\t%s\t%s\n", name.c_str(),
                  device, static_cast<unsigned long>(FisFlashBase(pEntries[i])),
                  static_cast<unsigned long>(FisSize(pEntries[i])),
                  static_cast<unsigned long>(FisDataLength(pEntries[i])), crc, bytes);
    text += line;
  }
  text += "end\n";
  const vemo::platform::Path manifest = vemo::platform::Path::Host(BackupManifestFile(szBackupDir));
  const vemo::platform::Path fresh = manifest.WithSuffix(".new");
  if (!WriteSynced(fresh, text) || vemo::platform::RenameFile(fresh, manifest) != 0 ||
      vemo::platform::SyncDirectory(vemo::platform::Path::Host(szBackupDir)) != 0) {
    // %m prints the message for the current errno.
    vemo::Log(LOG_ERR, "%s(%d): fail to write [%s]: %m", __func__, __LINE__, manifest.c_str());
    return Fail(VLIBC_ERR_WRITE, __LINE__);
  }
  return 0;
}
