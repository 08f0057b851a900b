/*
 * Writes and reads a simulated root's flash as host files. Each partition is a file /dev/mtdN,
 * numbered by its position in the layout, and its geometry (name, offset, size, erase size, lock
 * flag) sits in one-line files under /sys/class/mtd/mtdN. WriteFlash builds the FIS Directory
 * partition from one 256-byte FisRecord per partition, padded with 0xff. FlashFiles reads the
 * device and geometry files back, keyed by their path within the root. WriteFile creates missing
 * parent folders before writing.
 */
#include "sim/flash_layout.h"

#include <endian.h>
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "file_tree.h"
#include "platform/files.h"

namespace vemo::sim {

std::string FisRecord(const std::string& name, uint32_t base, uint32_t size, uint32_t length) {
  std::string record(256, '\0');
  // The name is cut to 16 bytes and the rest of the 16-byte field stays NUL.
  record.replace(0, std::min<size_t>(name.size(), 16), name.substr(0, 16));
  // Five big-endian words from offset 16: base, base with the top bit set (0x40000 gives
  // 0x80040000), size, 0x1000 and data length.
  const uint32_t fields[5] = {base, 0x80000000u | base, size, 0x1000, length};
  for (int i = 0; i < 5; ++i) {
    uint32_t stored = htobe32(fields[i]);
    std::memcpy(&record[16 + 4 * i], &stored, 4);
  }
  std::memset(&record[248], 0x5A, 8);  // checksums the update never changes
  return record;
}

void WriteFile(const std::string& path, const std::string& contents, unsigned mode) {
  const platform::Path file_path = platform::Path::Host(path);
  if (platform::MakeDirectories(file_path.Parent()) != 0) {
    throw std::runtime_error("cannot make the directory of " + path + ": " + std::strerror(errno));
  }
  // The file is created with 0666 and given mode afterwards, so the final mode does not depend on
  // the umask.
  platform::File file = platform::File::Open(file_path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (!file || file.WriteAll(contents.data(), contents.size()) != 0 || file.Close() != 0 ||
      platform::ChangeMode(file_path, mode) != 0) {
    throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  }
}

std::map<std::string, std::string> FlashFiles(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const char* top : {"/dev", "/sys"}) {
    const platform::Path folder = platform::Path::Host(root + top);
    if (!platform::IsDirectory(folder)) {
      continue;
    }
    ForEachRegularFile(folder, [&](const platform::Path& file) {
      // The lock flag is left out of the snapshot.
      if (file.Name() != "locked") {
        // Keyed by the path within the root, such as "/dev/mtd3".
        std::string& contents = files[file.str().substr(root.size())];
        platform::ReadFile(file, &contents);
      }
    });
  }
  return files;
}

void WriteFlash(const std::string& root, const std::vector<FlashPartition>& layout,
                uint32_t erase_block, const PartitionContents& contents, bool locked) {
  std::string directory;
  for (const FlashPartition& p : layout) {
    directory +=
        FisRecord(p.name, p.start_block * erase_block, p.blocks * erase_block, p.data_length);
  }
  for (size_t i = 0; i < layout.size(); ++i) {
    const FlashPartition& p = layout[i];
    const uint32_t size = p.blocks * erase_block;
    const std::string mtd = "mtd" + std::to_string(i);
    std::string bytes = contents(i, p);
    if (p.name == "FIS Directory") {
      // The directory replaces whatever contents returned for this partition. The padding is zero
      // when the records already fill the partition.
      bytes =
          directory + std::string(size > directory.size() ? size - directory.size() : 0, '\xff');
    }
    WriteFile(root + "/dev/" + mtd, bytes);
    const std::string geometry = root + "/sys/class/mtd/" + mtd + "/";
    WriteFile(geometry + "name", p.name + "\n");
    WriteFile(geometry + "offset", std::to_string(p.start_block * erase_block) + "\n");
    WriteFile(geometry + "size", std::to_string(size) + "\n");
    WriteFile(geometry + "erasesize", std::to_string(erase_block) + "\n");
    WriteFile(geometry + "locked", locked ? "1\n" : "0\n");
  }
}

}  // namespace vemo::sim
