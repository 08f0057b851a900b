/*
 * Dry-runs the updater's flash patch plan against the installed simulated root and prints it.
 * ShowPlan installs the flash tables and reads the flash directory. In the patch directory it then
 * runs the update's pre-checks (version files, upgrade gate, model key) and, only when they pass,
 * the updater's plan and resize steps on the global gPatchInfo table, keeping a copy from before
 * the resize. It reports, in turn, a stop before the plan, a failed plan with its syslog messages,
 * or images the plan needs but the patch lacks. Then it prints a map and a table comparing each
 * partition before and after.
 */
#include "sim/flash_report.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/env.h"
#include "platform/files.h"
#include "platform/working_directory.h"
#include "updater/exit_codes.h"
#include "updater/flash_report.h"
#include "updater/patch_info.h"
#include "updater/version.h"

namespace vemo::sim {
namespace {

constexpr size_t kUniqueCompared = 32;  // as much of the model keys as the pre-check compares

// What the upgrade gate says of the two records: the error code, or 0 when the update
// may go on. The gate notes its verdict in the update log and the message file; those
// writes go to a scratch root, so that the appliance's files stay as they are.
int GateError(const SystemVersion& system, const PatchVersion& patch) {
  // When no scratch folder can be made, 0 is returned and the gate counts as passed.
  const platform::Path scratch =
      platform::MakeTempDirectory(platform::Path::Host("/tmp/vemosim-gate.XXXXXX"));
  if (scratch.empty()) {
    return 0;
  }
  platform::Env* appliance = platform::Env::Current();
  auto scratch_env = platform::NewSimulatedEnv(scratch.str(), "/dev/null");
  platform::Env::Install(scratch_env.get());
  int error = 0;
  UPDTCheckUpgradable(&system, &patch, 0, 0, &error);
  // The appliance environment is put back before the scratch tree is removed.
  platform::Env::Install(appliance);
  platform::RemoveTree(scratch);
  return error;
}

// Why the update's pre-check would stop before the flash plan, as far as the patch
// and the installed system tell ("" when they agree). Run in the patch directory.
std::string PreCheckProblem() {
  // The checks run in a fixed order: the patch's VERSION, the installed VERSION, the gate, then
  // the model key. The first failure is returned. "." is the current directory, which ShowPlan has
  // set to the patch.
  PatchVersion patch{};
  SystemVersion system{};
  int error = 0;
  if (UPDTGetPatchVersion(".", &patch, &error) != 0) {
    return error == kExitPatchModelMissing ? "the patch's VERSION file has no model key (error 9)"
                                           : "the patch's VERSION file is missing or bad (error 7)";
  }
  if (UPDTGetSystemVersion("/", &system, &error) != 0) {
    return error == kExitSystemModelMissing
               ? "the installed system has no model key in /etc.defaults/vemoinfo.conf "
                 "(error 8)"
               : "the installed system's /etc.defaults/VERSION is missing or bad (error 6)";
  }
  const std::string versions =
      " (patch " + std::to_string(patch.major) + "." + std::to_string(patch.minor) + "-" +
      std::to_string(patch.buildnumber) + ", installed " + std::to_string(system.major) + "." +
      std::to_string(system.minor) + "-" + std::to_string(system.buildnumber) + ")";
  // Any gate error other than the two named ones is reported as error 20.
  switch (GateError(system, patch)) {
    case kExitSucceeded:
      break;
    case kExitNotNewer:
      return "the patch's build is not newer than the installed one" + versions + " (error 10)";
    case kExitOldReleaseLine:
      return "a major version is 1 or lower" + versions + " (error 13)";
    default:
      return "the installed release is older than the update requires" + versions + " (error 20)";
  }
  // Compared without regard to case over at most 32 bytes, stopping at a NUL.
  if (strncasecmp(system.unique, patch.unique, kUniqueCompared) != 0) {
    return std::string("the patch is for the model \"") + patch.unique +
           "\", the appliance is a \"" + system.unique + "\" (error 12, another model)";
  }
  return "";
}

// The plan's map: the partitions where the plan puts them, the blocks a partition
// grows into, the partitions moved and those rewritten in place marked.
std::string PlanMap(const PatchInfo* before, int entries) {
  // before[i] and gPatchInfo[i] describe the same partition. span is the highest end of any
  // partition after the plan.
  std::vector<updater::MapPartition> partitions;
  std::vector<updater::MapMark> grown;
  std::vector<updater::MapMark> moved;
  std::vector<updater::MapMark> written;
  uint64_t span = 0;
  for (int i = 0; i < entries; ++i) {
    const PatchInfo& was = before[i];
    const PatchInfo& now = gPatchInfo[i];
    partitions.push_back({now.partition, now.start, now.size});
    span = std::max<uint64_t>(span, uint64_t{now.start} + now.size);
    if (now.size > was.size) {
      // The mark covers only the added blocks. A partition at 0x100000 growing from 0x40000 to
      // 0x60000 gets a mark at 0x140000 of length 0x20000.
      grown.push_back({uint64_t{now.start} + was.size, now.size - was.size, '+',
                       "blocks a partition grows into"});
    }
    // A moved partition is marked '>' even when it is also rewritten. Only unmoved partitions with
    // need_update get '*'.
    if (now.start != was.start) {
      moved.push_back({now.start, now.size, '>', "a partition moved and rewritten"});
    } else if (now.need_update) {
      written.push_back({now.start, now.size, '*', "a partition rewritten in place"});
    }
  }
  // Grown marks come first, then moved, then written.
  std::vector<updater::MapMark> marks = grown;
  marks.insert(marks.end(), moved.begin(), moved.end());
  marks.insert(marks.end(), written.begin(), written.end());
  return updater::FlashMap(partitions, marks, span, gEraseBlockSize);
}

}  // namespace

int ShowPlan(const std::string& patch_dir, const std::string& syslog_file, std::FILE* out) {
  const int entries = updater::InstallFlashTables();
  std::vector<FisEntry> records;
  const int count = updater::ReadFlashRecords(&records);
  // SavedDirectory records the current directory so that it can be returned to after the checks.
  // saved() is false when it could not be recorded.
  const platform::SavedDirectory saved;
  if (count <= 0 || !saved.saved() ||
      platform::ChangeDirectory(platform::Path::Host(patch_dir)) != 0) {
    std::fprintf(out, "%s\n",
                 count <= 0 ? "The flash directory cannot be read: the update would stop before "
                              "the plan (error 18)."
                            : "The patch directory cannot be entered.");
    return 1;
  }
  const std::string problem = PreCheckProblem();
  // The plan runs only when the pre-check passed; otherwise -1 marks it as not run.
  int result = problem.empty() ? UPDTInitPatchInfo(records.data(), count) : -1;
  PatchInfo before[kPatchTableSlots];
  // The table as the plan set it up, before any resize, for the before and after columns. It is
  // copied even when the plan did not run.
  std::memcpy(before, gPatchInfo, sizeof before);
  bool resized = false;
  // The resize runs only after a successful plan and only when the updater says it is needed. Its
  // result replaces the plan's.
  if (result == 0 && UPDTNeedResize(gPatchInfo, entries)) {
    resized = true;
    result = ErrUPDTAdjustPartitionSize(gPatchInfo, entries);
  }
  std::vector<std::string> missing;
  // Image paths are relative to the patch directory, so they are checked before leaving it.
  for (int i = 0; result == 0 && i < entries; ++i) {
    struct stat st;
    if (gPatchInfo[i].need_update &&
        platform::StatFile(platform::Path::Host(gPatchInfo[i].file), &st) != 0) {
      missing.push_back(gPatchInfo[i].file);
    }
  }
  // Failing to return to the earlier directory counts as a failed plan.
  if (saved.Return() != 0) {
    result = -1;
  }
  // A pre-check problem is reported ahead of the plan's result, since the plan did not run.
  if (!problem.empty()) {
    std::fprintf(out, "The update would stop before the flash plan: %s.\n", problem.c_str());
    return 1;
  }
  if (result != 0) {
    std::fprintf(out,
                 "The flash patch plan fails: the update would stop before writing (error "
                 "19). The plan's messages:\n");
    std::string messages;
    platform::ReadFile(platform::Path::Host(syslog_file), &messages);
    std::istringstream log(messages);
    for (std::string line; std::getline(log, line);) {
      // Lines naming PATCHINFO are skipped. Each other line is printed from after its first tab,
      // or whole when it has none, since npos + 1 wraps to 0.
      if (line.find("PATCHINFO") == std::string::npos) {
        std::fprintf(out, "  %s\n", line.substr(line.find('\t') + 1).c_str());
      }
    }
    return 1;
  }
  for (const std::string& file : missing) {
    std::fprintf(out,
                 "WARNING: the plan writes a partition from \"%s\", which the patch lacks:"
                 " the update would fail and roll back.\n",
                 file.c_str());
  }

  std::fprintf(out, "%sFlash patch plan for %s\n", missing.empty() ? "" : "\n", patch_dir.c_str());
  std::fprintf(out, "erase block %s, flash span %s%s\n\n",
               updater::HexWord(gEraseBlockSize).c_str(), updater::HexWord(gFlashSize).c_str(),
               resized ? ", resize planned" : "");
  std::fprintf(out, "%s\n", PlanMap(before, entries).c_str());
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
      // A signed shift in erase blocks: moving from 0x40000 to 0x80000 with 0x20000-byte blocks
      // gives "move +2".
      long long shift = (static_cast<long long>(now.start) - was.start) / block;
      action += std::string(", move ") + (shift > 0 ? "+" : "") + std::to_string(shift);
      start = updater::HexWord(was.start) + " -> " + updater::HexWord(now.start);
    }
    if (now.delta != 0) {
      // delta is printed as it stands, so a shrink keeps its own minus sign, as in "shrink -1".
      action += std::string(now.delta > 0 ? ", grow +" : ", shrink ") + std::to_string(now.delta);
      size = updater::HexWord(was.size) + " -> " + updater::HexWord(now.size);
    }
    // Rounds up: 0x20001 bytes of data with 0x20000-byte blocks needs 2 blocks.
    const uint32_t data_blocks = (now.data_length + block - 1) / block;
    std::fprintf(out, "%-15s %-15s %-26s %-24s %-24s %-10s %6s %7d\n", now.partition, now.file,
                 action.c_str(), start.c_str(), size.c_str(),
                 updater::HexWord(now.data_length).c_str(),
                 was.need_update ? std::to_string(data_blocks).c_str() : "-", was.balance);
  }
  std::fputs(
      "\naction: keep, or write (erase and write from the image), with the move and the\n"
      "  growth in erase blocks; start, size: the partition's place (before -> after);\n"
      "data: the image's bytes (for a kept partition, its record's data length);\n"
      "blocks: erase blocks the image needs (\"-\" for a kept partition);\n"
      "balance: erase blocks the partition would leave free before the resize (negative:\n"
      "  the image does not fit, and blocks move to it from the partition with the most).\n",
      out);
  // Status 1 when any image is missing, matching the warnings printed above.
  return missing.empty() ? 0 : 1;
}

}  // namespace vemo::sim
