// A simulated appliance with the standard flash layout for the flash tests: eight
// MTD partitions of small erase blocks, their geometry, the flash directory, the
// layout tables installed and a patch directory entered as the current directory.
#ifndef VEMO_UPDATER_TESTS_FLASH_FIXTURE_H_
#define VEMO_UPDATER_TESTS_FLASH_FIXTURE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/status/flash_progress_records.h"
#include "sim/flash_layout.h"
#include "test_root.h"
#include "updater/flash_progress.h"
#include "updater/mtd.h"

namespace vemo::testing {

constexpr uint32_t kBlock = 4096;  // erase block size of the simulated flash

using sim::FisRecord;
using sim::FlashPartition;

// The standard layout: RedBoot, zImage, rd.gz, AllLib.tgz, vendor, vemocfg,
// RedBoot Config, FIS Directory on "/dev/mtd0" to "/dev/mtd7".
std::vector<FlashPartition> StandardLayout();
// The junior layout: RedBoot, zImage, rd.gz, vendor, RedBoot Config, FIS Directory on
// "/dev/mtd0" to "/dev/mtd5".
std::vector<FlashPartition> JuniorLayout();

// An image file's bytes: a pattern from `seed`.
std::string Image(uint32_t bytes, char seed);

// The bytes a partition holds before the update (a pattern of its index).
std::string PartitionBytes(size_t index, uint32_t size);

// The update flow's progress records of the flash work, and what the flash code told
// them: the partitions saved in order, the last bytes done and total, and the
// percentage of every report of the flash write in order.
class RecordedProgress final : public FlashProgress {
 public:
  void PartitionSaved(int index) override;
  void FlashWritten(uint64_t done, uint64_t total) override;

  std::vector<int> saved;
  uint64_t done = 0;
  uint64_t total = 0;
  std::vector<int> percents;

 private:
  updater::FlashProgressRecords records_;
};

class FlashTest : public ::testing::Test {
 protected:
  FlashTest();
  ~FlashTest() override;

  // Empties the root, the patch directory and the captured syslog for another case.
  void Reset();
  // Writes the flash of `layout` beneath the root (all partitions locked).
  void MakeFlash(const std::vector<FlashPartition>& layout = StandardLayout());
  // Installs the simulation (after ".sim.conf" and the flash are written), the
  // standard tables and a fresh progress_; enters the patch directory.
  void Start();
  // Writes an image file into the patch directory.
  void WriteImage(const std::string& file, const std::string& bytes) const;
  // The flash directory records read through VEMOMTDGetPartitionInfo.
  std::vector<FisEntry> ReadRecords() const;
  // Every device file and geometry value (but the lock state) beneath the root.
  std::map<std::string, std::string> FlashSnapshot() const;
  // The captured syslog with the root's path left out and line numbers as "N".
  std::string Log() const;
  // The progress file's record up to its second ':'.
  std::string Progress() const;

  TempRoot root_;
  std::string patch_dir_;
  std::unique_ptr<RecordedProgress> progress_;  // for the flash calls, made by Start()

 private:
  std::unique_ptr<ScopedSimulation> sim_;
  std::string saved_cwd_;
};

}  // namespace vemo::testing

#endif  // VEMO_UPDATER_TESTS_FLASH_FIXTURE_H_
