#include "sim/flash_layout.h"

#include <endian.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/files.h"

namespace vemo::sim {

std::string FisRecord(const std::string& name, uint32_t base, uint32_t size, uint32_t length) {
  std::string record(256, '\0');
  record.replace(0, std::min<size_t>(name.size(), 16), name.substr(0, 16));
  const uint32_t fields[5] = {base, 0x80000000u | base, size, 0x1000, length};
  for (int i = 0; i < 5; ++i) {
    uint32_t stored = htobe32(fields[i]);
    std::memcpy(&record[16 + 4 * i], &stored, 4);
  }
  std::memset(&record[248], 0x5A, 8);  // checksums the update never changes
  return record;
}

void WriteFile(const std::string& path, const std::string& contents, unsigned mode) {
  if (platform::MakeDirectories(platform::Path::Host(path).Parent()) != 0) {
    throw std::runtime_error("cannot make the directory of " + path + ": " + std::strerror(errno));
  }
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  out.close();
  if (!out || chmod(path.c_str(), mode) != 0) {
    throw std::runtime_error("cannot write " + path + ": " +
                             (errno != 0 ? std::strerror(errno) : "write failed"));
  }
}

std::map<std::string, std::string> FlashFiles(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const char* top : {"/dev", "/sys"}) {
    if (!std::filesystem::is_directory(root + top)) {
      continue;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root + top)) {
      if (entry.is_regular_file() && entry.path().filename() != "locked") {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().string().substr(root.size())] =
            std::string(std::istreambuf_iterator<char>(in), {});
      }
    }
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
