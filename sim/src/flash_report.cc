#include "sim/flash_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/handles.h"
#include "updater/flash_report.h"
#include "updater/patch_info.h"

namespace vemo::sim {

int ShowPlan(const std::string& patch_dir, const std::string& syslog_file, std::FILE* out) {
  const int entries = updater::InstallFlashTables();
  std::vector<FisEntry> records;
  const int count = updater::ReadFlashRecords(&records);
  platform::UniqueFd saved(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (count <= 0 || saved.get() < 0 || chdir(patch_dir.c_str()) != 0) {
    std::fprintf(out, "%s\n",
                 count <= 0 ? "The flash directory cannot be read."
                            : "The patch directory cannot be entered.");
    return 1;
  }
  int result = UPDTInitPatchInfo(records.data(), count);
  PatchInfo before[kPatchTableSlots];
  std::memcpy(before, gPatchInfo, sizeof before);
  bool resized = false;
  if (result == 0 && UPDTNeedResize(gPatchInfo, entries)) {
    resized = true;
    result = ErrUPDTAdjustPartitionSize(gPatchInfo, entries);
  }
  std::vector<std::string> missing;
  for (int i = 0; result == 0 && i < entries; ++i) {
    struct stat st;
    if (gPatchInfo[i].need_update && stat(gPatchInfo[i].file, &st) != 0) {
      missing.push_back(gPatchInfo[i].file);
    }
  }
  if (fchdir(saved.get()) != 0) {
    result = -1;
  }
  if (result != 0) {
    std::fprintf(out, "The flash patch plan fails: the update would stop before writing.\n");
    std::ifstream log(syslog_file);
    for (std::string line; std::getline(log, line);) {
      if (line.find("PATCHINFO") == std::string::npos) {
        std::fprintf(out, "  %s\n", line.substr(line.find('\t') + 1).c_str());
      }
    }
    return 1;
  }

  std::fprintf(out, "Flash patch plan for %s\n", patch_dir.c_str());
  std::fprintf(out, "erase block %s, flash span %s%s\n\n",
               updater::HexWord(gEraseBlockSize).c_str(), updater::HexWord(gFlashSize).c_str(),
               resized ? ", resize planned" : "");
  std::fprintf(out, "%-15s %-15s %-26s %-24s %-24s %-10s %6s %7s\n", "partition", "image", "action",
               "start", "size", "data", "blocks", "balance");
  const uint32_t block = gEraseBlockSize;
  for (int i = 0; i < entries; ++i) {
    const PatchInfo& was = before[i];
    const PatchInfo& now = gPatchInfo[i];
    std::string action = now.need_update ? "write" : "keep";
    std::string start = updater::HexWord(now.start);
    std::string size = updater::HexWord(now.size);
    if (now.start != was.start) {
      long long shift = (static_cast<long long>(now.start) - was.start) / block;
      action += std::string(", move ") + (shift > 0 ? "+" : "") + std::to_string(shift);
      start = updater::HexWord(was.start) + " -> " + updater::HexWord(now.start);
    }
    if (now.delta != 0) {
      action += std::string(now.delta > 0 ? ", grow +" : ", shrink ") + std::to_string(now.delta);
      size = updater::HexWord(was.size) + " -> " + updater::HexWord(now.size);
    }
    const uint32_t data_blocks = (now.data_length + block - 1) / block;
    std::fprintf(out, "%-15s %-15s %-26s %-24s %-24s %-10s %6s %7d\n", now.partition, now.file,
                 action.c_str(), start.c_str(), size.c_str(),
                 updater::HexWord(now.data_length).c_str(),
                 was.need_update ? std::to_string(data_blocks).c_str() : "-", was.balance);
  }
  for (const std::string& file : missing) {
    std::fprintf(out,
                 "\nWARNING: the plan writes a partition from \"%s\", which the patch lacks:"
                 " the update would fail and roll back.\n",
                 file.c_str());
  }
  return 0;
}

}  // namespace vemo::sim
