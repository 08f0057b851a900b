// Reads arbitrary flash directories and plans the patch on their records: the input is
// the flash directory partition's bytes on a standard model whose kernel image has
// outgrown its partition. A plan that succeeds places every partition it writes on
// whole erase blocks, with room for its image, and overlaps no two partitions.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_root.h"
#include "platform/working_directory.h"
#include "sim/flash_layout.h"
#include "updater/mtd.h"
#include "updater/patch_info.h"

namespace {

constexpr uint32_t kBlock = 4096;

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

// The flash of the standard layout in small erase blocks, and the patch directory with
// a kernel image of 10 blocks (its partition has 8); returns the patch directory.
const std::string& Appliance() {
  static const std::string patch = [] {
    const std::vector<vemo::sim::FlashPartition> layout = {
        {"RedBoot", 0, 4, 4 * kBlock},  {"zImage", 4, 8, 7 * kBlock},
        {"rd.gz", 12, 8, 6 * kBlock},   {"AllLib.tgz", 20, 4, 3 * kBlock},
        {"vendor", 24, 2, 100},         {"vemocfg", 26, 2, 200},
        {"RedBoot Config", 28, 1, 300}, {"FIS Directory", 29, 1, kBlock},
    };
    const std::string& root = vemo::fuzz::Root();
    vemo::sim::WriteFlash(root, layout, kBlock, [](size_t, const vemo::sim::FlashPartition& p) {
      return std::string(p.blocks * kBlock, '\xff');
    });
    vemo::sim::WriteFile(root + "/volume1/upd@te/zImage", std::string(10 * kBlock, 'Z'));
    vemo::sim::WriteFile(root + "/volume1/upd@te/rd.bin", std::string(5 * kBlock - 7, 'D'));
    return root + "/volume1/upd@te";
  }();
  return patch;
}

// Plans the patch on the records in the patch directory, which the plan reads the images
// from; the fuzzer's own directory is current again afterwards (its corpus paths are
// relative). Whether the plan succeeded.
bool Plan(const std::vector<FisEntry>& records, int count, int slots) {
  const vemo::platform::SavedDirectory start;
  Check(start.saved() &&
        vemo::platform::ChangeDirectory(vemo::platform::Path::Host(Appliance())) == 0);
  const bool planned = UPDTInitPatchInfo(records.data(), count) == 0 &&
                       (UPDTNeedResize(gPatchInfo, slots) == 0 ||
                        ErrUPDTAdjustPartitionSize(gPatchInfo, slots) == 0);
  Check(start.Return() == 0);
  return planned;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Appliance();
  vemo::sim::WriteFile(vemo::fuzz::Root() + "/dev/mtd7",
                       std::string(reinterpret_cast<const char*>(data), size));
  const int slots = UPDTInstallFlashLayout(0);

  int bytes = 0;
  std::vector<FisEntry> records(16);
  const int count = VEMOMTDGetPartitionInfo(
      "/dev/mtd7", records.data(), static_cast<int>(records.size() * sizeof(FisEntry)), &bytes);
  if (count < 0) {
    return 0;
  }
  Check(count <= 16 && bytes == count * static_cast<int>(sizeof(FisEntry)));
  if (count == 0 || !Plan(records, count, slots)) {
    return 0;
  }
  for (int a = 0; a < slots; ++a) {
    const PatchInfo& entry = gPatchInfo[a];
    if (entry.need_update != 0) {
      Check(entry.start % kBlock == 0 && entry.size % kBlock == 0 && entry.balance >= 0 &&
            entry.data_length <= entry.size);
    }
    for (int b = a + 1; b < slots; ++b) {
      const PatchInfo& other = gPatchInfo[b];
      Check(entry.size == 0 || other.size == 0 ||
            uint64_t{entry.start} + entry.size <= other.start ||
            uint64_t{other.start} + other.size <= entry.start);
    }
  }
  return 0;
}
