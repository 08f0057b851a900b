#include "sim/flash_report.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/env.h"
#include "platform/handles.h"
#include "updater/mtd.h"
#include "updater/patch_info.h"
#include "updater/updater.h"

namespace vemo::sim {
namespace {

// A partition's geometry as the kernel shows it in "/sys/class/mtd/mtdN/".
struct Geometry {
  bool present = false;
  std::string name;
  unsigned long long offset = 0;
  unsigned long long size = 0;
};

std::string ReadLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

Geometry ReadGeometry(const std::string& device) {
  Geometry geometry;
  const std::string base = device.substr(device.rfind('/') + 1);
  const std::string dir = platform::Env::Current()->Resolve("/sys/class/mtd/" + base + "/");
  struct stat st;
  if (stat(platform::Env::Current()->Resolve(device).c_str(), &st) != 0 ||
      stat((dir + "size").c_str(), &st) != 0) {
    return geometry;
  }
  geometry.present = true;
  geometry.name = ReadLine(dir + "name");
  geometry.offset = std::strtoull(ReadLine(dir + "offset").c_str(), nullptr, 10);
  geometry.size = std::strtoull(ReadLine(dir + "size").c_str(), nullptr, 10);
  return geometry;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

std::string TrimEnd(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Hex(unsigned long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%08llX", value);
  return text;
}

// The flash directory records; -1 when they cannot be read.
int ReadRecords(std::vector<FisEntry>* records) {
  int bytes = 0;
  int count = VEMOMTDGetPartitionInfo(gszDevMtdPartition, nullptr, 0, &bytes);
  if (count <= 0) {
    return count;
  }
  records->resize(static_cast<size_t>(count));
  return VEMOMTDGetPartitionInfo(gszDevMtdPartition, records->data(), bytes, &bytes);
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    text += (text.empty() ? "" : ", ") + part;
  }
  return text;
}

}  // namespace

int InstallFlashTables() {
  return UPDTInstallFlashLayout(VEMOIsJuniorModel() == 1);
}

int ShowFlash(std::FILE* out) {
  InstallFlashTables();
  std::vector<FisEntry> records;
  const int count = ReadRecords(&records);
  if (count < 0) {
    std::fprintf(out, "The flash directory on %s cannot be read.\n", gszDevMtdPartition);
    return 1;
  }
  mtd_info_user info{};
  const unsigned long long block =
      VEMOMTDGetDeviceInfo(gszDevMtdPartition, &info, sizeof info) == 0 ? info.erasesize : 0;
  std::fprintf(out, "Flash directory on %s: %d records, erase block %s\n\n", gszDevMtdPartition,
               count, Hex(block).c_str());
  std::fprintf(out, "%-2s %-15s %-10s %-10s %-10s | %-9s %-15s %-10s %-10s %-10s %s\n", "#",
               "record", "base", "size", "data", "device", "name", "offset", "size", "CRC",
               "flags");

  // Overlaps and gaps in the order of the flash.
  std::vector<size_t> order(records.size());
  for (size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return FisFlashBase(records[a]) < FisFlashBase(records[b]);
  });
  std::vector<std::vector<std::string>> flags(records.size());
  unsigned long long end = 0;
  std::string end_name;
  for (size_t k = 0; k < order.size(); ++k) {
    const FisEntry& record = records[order[k]];
    const unsigned long long base = FisFlashBase(record);
    if (k > 0 && base < end) {
      flags[order[k]].push_back("OVERLAPS " + end_name);
    } else if (k > 0 && base > end) {
      flags[order[k]].push_back("GAP of " + Hex(base - end) + " before");
    }
    if (k == 0 || base + FisSize(record) > end) {
      end = base + FisSize(record);
      end_name = std::string(FisName(record));
    }
  }

  std::vector<bool> device_listed(9, false);
  for (size_t i = 0; i < records.size(); ++i) {
    const FisEntry& record = records[i];
    const std::string name(FisName(record));
    std::vector<std::string>& flag = flags[i];
    if (FisDataLength(record) > FisSize(record)) {
      flag.push_back("DATA exceeds size");
    }
    if (block != 0 && (FisFlashBase(record) % block != 0 || FisSize(record) % block != 0)) {
      flag.push_back("NOT aligned to the erase block");
    }
    const char* device = nullptr;
    for (int d = 0; gPartitionDevices[d].name != nullptr; ++d) {
      if (strcasecmp(gPartitionDevices[d].name, name.c_str()) == 0) {
        device = gPartitionDevices[d].device;
        device_listed[static_cast<size_t>(d)] = true;
        break;
      }
    }
    std::string geometry_text;
    std::string crc_text;
    if (device == nullptr) {
      flag.push_back("NO device of this model");
    } else {
      Geometry geometry = ReadGeometry(device);
      if (!geometry.present) {
        flag.push_back("DEVICE missing");
      } else {
        if (geometry.name != name) {
          flag.push_back("NAME differs");
        }
        if (geometry.offset != FisFlashBase(record) || geometry.size != FisSize(record)) {
          flag.push_back("GEOMETRY differs");
        }
        char crc[16];
        char length[16];
        crc_text = UPDTGetChecksum(device, crc, length) == 0 ? crc : "?";
        geometry_text = Format("%-15s %-10s %-10s", geometry.name.c_str(),
                               Hex(geometry.offset).c_str(), Hex(geometry.size).c_str());
      }
    }
    std::string line =
        Format("%-2zu %-15s %-10s %-10s %-10s | %-9s %-37s %-10s %s", i, name.c_str(),
               Hex(FisFlashBase(record)).c_str(), Hex(FisSize(record)).c_str(),
               Hex(FisDataLength(record)).c_str(), device != nullptr ? device : "-",
               geometry_text.c_str(), crc_text.c_str(), Joined(flag).c_str());
    std::fprintf(out, "%s\n", TrimEnd(line).c_str());
  }
  for (int d = 0; gPartitionDevices[d].name != nullptr; ++d) {
    if (!device_listed[static_cast<size_t>(d)]) {
      std::fprintf(out, "%-2s %-15s %-32s | %-9s %-48s %s\n", "-", gPartitionDevices[d].name,
                   "(no record)", gPartitionDevices[d].device, "", "NO directory record");
    }
  }
  return 0;
}

int ShowPlan(const std::string& patch_dir, const std::string& syslog_file, std::FILE* out) {
  const int entries = InstallFlashTables();
  std::vector<FisEntry> records;
  const int count = ReadRecords(&records);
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
  std::fprintf(out, "erase block %s, flash span %s%s\n\n", Hex(gEraseBlockSize).c_str(),
               Hex(gFlashSize).c_str(), resized ? ", resize planned" : "");
  std::fprintf(out, "%-15s %-15s %-26s %-24s %-24s %-10s %6s %7s\n", "partition", "image", "action",
               "start", "size", "data", "blocks", "balance");
  const uint32_t block = gEraseBlockSize;
  for (int i = 0; i < entries; ++i) {
    const PatchInfo& was = before[i];
    const PatchInfo& now = gPatchInfo[i];
    std::string action = now.need_update ? "write" : "keep";
    std::string start = Hex(now.start);
    std::string size = Hex(now.size);
    if (now.start != was.start) {
      long long shift = (static_cast<long long>(now.start) - was.start) / block;
      action += std::string(", move ") + (shift > 0 ? "+" : "") + std::to_string(shift);
      start = Hex(was.start) + " -> " + Hex(now.start);
    }
    if (now.delta != 0) {
      action += std::string(now.delta > 0 ? ", grow +" : ", shrink ") + std::to_string(now.delta);
      size = Hex(was.size) + " -> " + Hex(now.size);
    }
    const uint32_t data_blocks = (now.data_length + block - 1) / block;
    std::fprintf(out, "%-15s %-15s %-26s %-24s %-24s %-10s %6s %7d\n", now.partition, now.file,
                 action.c_str(), start.c_str(), size.c_str(), Hex(now.data_length).c_str(),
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
