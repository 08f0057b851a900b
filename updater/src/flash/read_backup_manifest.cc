/*
 * Reads the manifest of a flash backup directory and checks it three ways before returning it.
 * First, its text must follow the exact format, with a directory line naming the current flash
 * directory device and one partition line per record. Second, the backup of the flash directory
 * partition must begin with records that match those lines. Third, each backup file's checksum and
 * byte count must match its line. Any failure logs, sets a library error code through Fail and
 * returns -1.
 */
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/line_reader.h"
#include "core/log.h"
#include "flash/backup_directory.h"
#include "flash/file_cksum.h"
#include "platform/files.h"
#include "updater/flash_backup.h"

namespace {

// Records `code` under this file's tag and the given line, then gives the -1 that every failure
// returns.
int Fail(int code, int line) {
  VLIBCErrorSet(code, "read_backup_manifest", line);
  return -1;
}

// Splits on each tab and keeps empty fields: "a\t\tb" gives "a", "", "b", and a line with no tab
// gives one field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (size_t tab = 0; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1) {
    fields.push_back(line.substr(at, tab - at));
  }
  fields.push_back(line.substr(at));
  return fields;
}

// A decimal number of at most 32 bits.
bool Number(const std::string& text, uint32_t* value) {
  // Allowing at most 10 digits keeps stoull from overflowing, and the range test then rejects
  // 4294967296 through 9999999999.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != text.npos ||
      std::stoull(text) > UINT32_MAX) {
    return false;
  }
  *value = static_cast<uint32_t>(std::stoull(text));
  return true;
}

// Copies `text` into a buffer of N bytes; false when it does not fit.
template <size_t N>
bool Copy(char (&buffer)[N], const std::string& text) {
  // Empty text is refused as well, so each copied field holds at least one character. Text of N-1
  // characters still fits with its terminator.
  if (text.empty() || text.size() >= N) {
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

// Reads a partition line into `partition`; its device must be the one the active
// partition table gives its name.
bool ParsePartition(const std::vector<std::string>& fields, BackupPartition* partition) {
  // A partition line has exactly eight tab-separated fields: the word "partition", then name,
  // device, offset, size, data length, crc and bytes.
  if (fields.size() != 8 || fields[0] != "partition" || !Copy(partition->name, fields[1]) ||
      !Copy(partition->device, fields[2]) || !Number(fields[3], &partition->offset) ||
      !Number(fields[4], &partition->size) || !Number(fields[5], &partition->data_length) ||
      !Copy(partition->crc, fields[6]) || !Copy(partition->bytes, fields[7])) {
    return false;
  }
  // The device is looked up in the currently installed layout, so a line whose device disagrees
  // with that layout is refused.
  const char* device = SzUPDTGetDeviceByName(partition->name);
  return device != nullptr && std::strcmp(device, partition->device) == 0;
}

// Whether the backup of the flash directory partition begins with the records that the
// partition lines describe.
bool DirectoryBackupAgrees(const char* szBackupDir, const BackupManifest& manifest) {
  // Only the first partition line whose device is the flash directory device is checked. If there
  // is no such line, the manifest fails.
  for (int i = 0; i < manifest.count; ++i) {
    const BackupPartition& holder = manifest.partitions[i];
    if (std::strcmp(holder.device, manifest.directory) != 0) {
      continue;
    }
    std::string backup;
    // Whatever ReadFile leaves in `backup` is size-checked below, so a backup that is too short
    // fails the manifest.
    vemo::platform::ReadFile(vemo::platform::Path::Host(BackupFile(szBackupDir, holder.name)),
                             &backup);
    // Backup record r must match partition line r, in the same order, by name, flash base, size
    // and data length.
    for (int r = 0; r < manifest.count; ++r) {
      FisEntry record;
      const size_t at = static_cast<size_t>(r) * sizeof record;
      // For example, with count 3 the backup must hold at least three whole records.
      if (backup.size() < at + sizeof record) {
        return false;
      }
      std::memcpy(&record, backup.data() + at, sizeof record);
      const BackupPartition& p = manifest.partitions[r];
      if (FisName(record) != p.name || FisFlashBase(record) != p.offset ||
          FisSize(record) != p.size || FisDataLength(record) != p.data_length) {
        return false;
      }
    }
    return true;
  }
  return false;
}

}  // namespace

int UPDTReadBackupManifest(const char* szBackupDir, BackupManifest* pManifest) {
  if (szBackupDir == nullptr || pManifest == nullptr) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error ", __func__, __LINE__);
    return Fail(VLIBC_ERR_BAD_PARAMETER, __LINE__);
  }
  const std::string path = BackupManifestFile(szBackupDir);
  vemo::platform::File in = vemo::platform::File::OpenStream(vemo::platform::Path::Host(path), "r");
  if (!in) {
    vemo::Log(LOG_ERR, "%s(%d): no manifest [%s]: the backup is not complete", __func__, __LINE__,
              path.c_str());
    return Fail(VLIBC_ERR_NO_SUCH_FILE, __LINE__);
  }
  // The caller's struct is cleared only once the file has opened, so the earlier failures leave it
  // untouched.
  std::memset(pManifest, 0, sizeof *pManifest);
  std::vector<std::string> lines;
  vemo::core::LineReader reader(in.Stream("r"));
  for (std::string_view line; reader.Next(&line);) {
    lines.emplace_back(vemo::core::WithoutLineBreak(line));
  }
  uint32_t count = 0;
  // The minimum of three lines is the header, the directory line and "end". A read error fails the
  // manifest as a whole.
  bool sound = !reader.failed() && lines.size() >= 3 && lines[0] == "vemo flash backup 1" &&
               lines.back() == "end";
  if (sound) {
    const std::vector<std::string> directory = Fields(lines[1]);
    // The directory must equal gszDevMtdPartition, so the matching layout must be installed first.
    // The count must be 1 to kBackupPartitionSlots and must agree with the number of lines: count
    // 4 needs 7 lines.
    sound = directory.size() == 3 && directory[0] == "directory" &&
            Copy(pManifest->directory, directory[1]) &&
            std::strcmp(pManifest->directory, gszDevMtdPartition) == 0 &&
            Number(directory[2], &count) && count > 0 && count <= kBackupPartitionSlots &&
            lines.size() == count + 3;
  }
  // Partition i is text line i + 2, after the header and the directory line. The first bad line
  // ends the loop.
  for (uint32_t i = 0; sound && i < count; ++i) {
    sound = ParsePartition(Fields(lines[i + 2]), &pManifest->partitions[i]);
  }
  // The count stays 0 after any format failure, so a caller never sees partly parsed lines counted
  // as entries.
  pManifest->count = sound ? static_cast<int>(count) : 0;
  // Because || short-circuits, DirectoryBackupAgrees runs only on a manifest that passed the
  // format checks.
  if (!sound || !DirectoryBackupAgrees(szBackupDir, *pManifest)) {
    vemo::Log(LOG_ERR, "%s(%d): the manifest [%s] does not check out", __func__, __LINE__,
              path.c_str());
    return Fail(VLIBC_ERR_FORMAT, __LINE__);
  }
  // Each backup file is summed again, and the results are compared as text with the crc and bytes
  // fields that UPDTWriteBackupManifest wrote.
  for (int i = 0; i < pManifest->count; ++i) {
    const BackupPartition& p = pManifest->partitions[i];
    const std::string file = BackupFile(szBackupDir, p.name);
    char crc[16];
    char bytes[16];
    if (!FileCksum(vemo::platform::Path::Host(file), crc, bytes) || std::strcmp(crc, p.crc) != 0 ||
        std::strcmp(bytes, p.bytes) != 0) {
      vemo::Log(LOG_ERR, "%s(%d): backup file [%s] does not match its manifest", __func__, __LINE__,
                file.c_str());
      return Fail(VLIBC_ERR_IO, __LINE__);
    }
  }
  return 0;
}
