/*
 * Supplies the flash tests' simulated appliance: two partition layouts measured in erase blocks,
 * fixed byte patterns for images and old partition contents, a progress recorder, and the
 * FlashTest fixture. Reset wipes the root, MakeFlash writes the partitions, and Start installs the
 * simulation, the layout tables, the patch directory and a fresh recorder, in that order. Tests
 * then read the directory records, compare flash snapshots and match a syslog with paths and line
 * numbers made uniform.
 */
#include "flash_fixture.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>

#include "updater/flash_write.h"
#include "updater/patch_info.h"

namespace vemo::testing {

std::vector<FlashPartition> StandardLayout() {
  // Each entry gives the name, first block, block count and data length; the partitions follow one
  // another with no gap, 30 blocks in all.
  return {
      {"RedBoot", 0, 4, 4 * kBlock},  {"zImage", 4, 8, 7 * kBlock},
      {"rd.gz", 12, 8, 6 * kBlock},   {"AllLib.tgz", 20, 4, 3 * kBlock},
      {"vendor", 24, 2, 100},         {"vemocfg", 26, 2, 200},
      {"RedBoot Config", 28, 1, 300}, {"FIS Directory", 29, 1, kBlock},
  };
}

// Without AllLib.tgz and vemocfg, the later partitions move down, and the layout ends at block 24.
std::vector<FlashPartition> JuniorLayout() {
  return {
      {"RedBoot", 0, 4, 4 * kBlock},  {"zImage", 4, 8, 7 * kBlock},
      {"rd.gz", 12, 8, 6 * kBlock},   {"vendor", 20, 2, 100},
      {"RedBoot Config", 22, 1, 300}, {"FIS Directory", 23, 1, kBlock},
  };
}

std::string Image(uint32_t bytes, char seed) {
  std::string image(bytes, '\0');
  for (uint32_t i = 0; i < bytes; ++i) {
    // The pattern repeats every 13 bytes: seed 'Z' gives 'Z' through 'Z' + 12.
    image[i] = static_cast<char>(seed + i % 13);
  }
  return image;
}

std::string PartitionBytes(size_t index, uint32_t size) {
  std::string bytes(size, '\0');
  for (uint32_t i = 0; i < size; ++i) {
    // The index shifts the pattern so that partitions differ from one another: byte 0 of partition
    // 1 is 31.
    bytes[i] = static_cast<char>((size_t{i} * 7 + index * 31) % 251);
  }
  return bytes;
}

void RecordedProgress::PartitionSaved(int index) {
  saved.push_back(index);
  records_.PartitionSaved(index);
}

void RecordedProgress::FlashWritten(uint64_t bytes_done, uint64_t bytes_total) {
  done = bytes_done;
  total = bytes_total;
  // Maps the write onto 60 to 100 percent by integer division: 2048 of 4096 bytes gives 80.
  percents.push_back(static_cast<int>(60 + 40 * bytes_done / bytes_total));
  records_.FlashWritten(bytes_done, bytes_total);
}

FlashTest::FlashTest() {
  char cwd[4096];
  saved_cwd_ = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
  patch_dir_ = root_.Host("/volume1/upd@te");
  // Reset also creates the patch directory and "/tmp" for the first case.
  Reset();
}

void FlashTest::Reset() {
  // The recorder and the simulation are released before the root they use is deleted.
  progress_.reset();
  sim_.reset();
  std::filesystem::remove_all(root_.root());
  std::filesystem::remove(root_.syslog_file());
  root_.MakeDir("/volume1/upd@te");
  root_.MakeDir("/tmp");
}

FlashTest::~FlashTest() {
  EXPECT_EQ(chdir(saved_cwd_.c_str()), 0);
}

void FlashTest::MakeFlash(const std::vector<FlashPartition>& layout) {
  sim::WriteFlash(root_.root(), layout, kBlock, [](size_t index, const FlashPartition& p) {
    // Each partition is filled over all its blocks, not only its data length.
    return PartitionBytes(index, p.blocks * kBlock);
  });
}

void FlashTest::Start() {
  progress_.reset();  // its progress file is the previous simulation's
  sim_.reset();       // the previous simulation restores its predecessor first
  sim_ = std::make_unique<ScopedSimulation>(root_);
  progress_ = std::make_unique<RecordedProgress>();
  // The standard layout tables are installed again with every new simulation.
  UPDTInstallFlashLayout(0);
  // Points the updater at the patch directory; snprintf truncates to the buffer's size.
  std::snprintf(gszPatchDirectory, sizeof gszPatchDirectory, "%s", patch_dir_.c_str());
  ASSERT_EQ(chdir(patch_dir_.c_str()), 0);
}

void FlashTest::WriteImage(const std::string& file, const std::string& bytes) const {
  WriteHostFile(patch_dir_ + "/" + file, bytes);
}

std::vector<FisEntry> FlashTest::ReadRecords() const {
  int bytes = 0;
  // The first call, with no buffer, returns the record count and sets the byte size; the second
  // call fills the records.
  int count = VEMOMTDGetPartitionInfo("/dev/mtd7", nullptr, 0, &bytes);
  EXPECT_GT(count, 0);
  // A negative count gives an empty vector rather than a huge one.
  std::vector<FisEntry> records(static_cast<size_t>(std::max(count, 0)));
  if (count > 0) {
    EXPECT_EQ(VEMOMTDGetPartitionInfo("/dev/mtd7", records.data(), bytes, &bytes), count);
  }
  return records;
}

std::map<std::string, std::string> FlashTest::FlashSnapshot() const {
  return sim::FlashFiles(root_.root());
}

std::string FlashTest::Log() const {
  std::string log = root_.Syslog();
  const std::string& root = root_.root();
  for (size_t at; (at = log.find(root)) != std::string::npos;) {
    log.erase(at, root.size());
  }
  // "name:123(" becomes "name:N(" (std::regex takes minutes on long logs).
  std::string out;
  for (size_t i = 0; i < log.size(); ++i) {
    out += log[i];
    // Only a colon that follows a name character starts a line number.
    const unsigned char before = i > 0 ? static_cast<unsigned char>(log[i - 1]) : ' ';
    if (log[i] == ':' &&
        (std::isalnum(before) || before == '_' || before == '.' || before == '-')) {
      size_t end = i + 1;
      while (end < log.size() && std::isdigit(static_cast<unsigned char>(log[end]))) {
        ++end;
      }
      // Digits count only when at least one is present and a '(' follows:
      // "updater:45(UPDTDoPatch)" becomes "updater:N(UPDTDoPatch)", while "12:30 " is kept.
      if (end > i + 1 && end < log.size() && log[end] == '(') {
        out += 'N';
        // The loop's increment then lands on '(', which is copied as usual.
        i = end - 1;
      }
    }
  }
  return out;
}

std::string FlashTest::Progress() const {
  std::string record = root_.Read("/tmp/update.progress");
  size_t first = record.find(':');
  size_t second = first == std::string::npos ? first : record.find(':', first + 1);
  // "P:65:    " gives "P:65:"; text with fewer than two colons is returned whole.
  return second == std::string::npos ? record : record.substr(0, second + 1);
}

}  // namespace vemo::testing
