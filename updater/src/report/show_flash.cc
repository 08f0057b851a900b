/*
 * Prints a report on the flash directory of gszDevMtdPartition. It reads the records and the erase
 * block size, then flags each record for overlaps or gaps (taken in flash order), data longer than
 * its size, misalignment to the erase block, and a missing or differing device found through
 * gPartitionDevices. Devices that no record names get their own rows. A map marks every flagged
 * record, followed by a header and one row per record. *flagged tells whether any problem was
 * found; the function returns 1 when the directory cannot be read and 0 otherwise.
 */
#include <fcntl.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "flash/mtd_geometry.h"
#include "platform/device.h"
#include "updater/flash_report.h"
#include "updater/patch_info.h"

namespace vemo::updater {
namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Output longer than 511 characters is cut off, because vsnprintf stops at the 512-byte buffer.
std::string Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// Drops trailing spaces; an all-space string becomes empty, since npos + 1 wraps to 0.
std::string TrimEnd(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// For example, {"A", "B"} becomes "A, B"; an empty list gives "".
std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    text += (text.empty() ? "" : ", ") + part;
  }
  return text;
}

}  // namespace

int ShowFlash(std::FILE* out, bool* flagged) {
  // The model's flash layout is installed before the records are read.
  InstallFlashTables();
  std::vector<FisEntry> records;
  const int count = ReadFlashRecords(&records);
  // A negative count means the directory was not parsed; opening the device again separates an
  // open failure from a directory that has no erased end record.
  if (count < 0) {
    // Cleared so that strerror reports the errno set by this open.
    errno = 0;
    const platform::UniqueDevice device(platform::Path::Appliance(gszDevMtdPartition), O_RDONLY);
    const std::string why = device.ok()
                                ? "It holds no erased record before the device's end"
                                : std::string("It cannot be opened: ") + std::strerror(errno);
    std::fprintf(out, "The flash directory on %s cannot be read. %s.\n", gszDevMtdPartition,
                 why.c_str());
    return 1;
  }
  mtd_info_user info{};
  // Falls back to 0 when the device info cannot be read, which turns off the alignment check
  // below.
  const unsigned long long block =
      VEMOMTDGetDeviceInfo(gszDevMtdPartition, &info, sizeof info) == 0 ? info.erasesize : 0;

  // Overlaps and gaps in the order of the flash.
  std::vector<size_t> order(records.size());
  for (size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  // The sort is stable, so records with equal bases keep their directory order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return FisFlashBase(records[a]) < FisFlashBase(records[b]);
  });
  std::vector<std::vector<std::string>> flags(records.size());
  unsigned long long end = 0;
  std::string end_name;
  // end is the furthest end seen so far and end_name the record that reaches it. For example, A at
  // 0 with size 0x20000 and then B at 0x10000 gives "OVERLAPS A"; C at 0x30000 then gives "GAP of
  // 0x00010000 before".
  for (size_t k = 0; k < order.size(); ++k) {
    const FisEntry& record = records[order[k]];
    const unsigned long long base = FisFlashBase(record);
    if (k > 0 && base < end) {
      flags[order[k]].push_back("OVERLAPS " + end_name);
    } else if (k > 0 && base > end) {
      flags[order[k]].push_back("GAP of " + HexWord(base - end) + " before");
    }
    // end only grows, so a record nested inside an earlier one leaves the earlier one's end in
    // place.
    if (k == 0 || base + FisSize(record) > end) {
      end = base + FisSize(record);
      end_name = std::string(FisName(record));
    }
  }

  // One entry per gPartitionDevices index, set when some record names that device, so devices
  // without a record can be listed afterwards.
  std::vector<bool> device_listed(9, false);
  std::vector<std::string> lines;
  for (size_t i = 0; i < records.size(); ++i) {
    const FisEntry& record = records[i];
    const std::string name(FisName(record));
    std::vector<std::string>& flag = flags[i];
    if (FisDataLength(record) > FisSize(record)) {
      flag.push_back("DATA exceeds size");
    }
    // For example, with a 0x20000 block, a base of 0x30000 is flagged.
    if (block != 0 && (FisFlashBase(record) % block != 0 || FisSize(record) % block != 0)) {
      flag.push_back("NOT aligned to the erase block");
    }
    const char* device = nullptr;
    // Names match without regard to case, and the first matching entry wins.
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
      const MtdGeometry geometry = ReadMtdGeometry(device);
      if (!geometry.present) {
        flag.push_back("DEVICE missing");
      } else {
        // This comparison is exact, so a name that matched only without regard to case is still
        // flagged.
        if (geometry.name != name) {
          flag.push_back("NAME differs");
        }
        if (geometry.offset != FisFlashBase(record) || geometry.size != FisSize(record)) {
          flag.push_back("GEOMETRY differs");
        }
        char crc[16];
        char length[16];
        // "?" stands in when the checksum cannot be taken.
        crc_text = UPDTGetChecksum(device, crc, length) == 0 ? crc : "?";
        geometry_text = Format("%-15s %-10s %-10s", geometry.name.c_str(),
                               HexWord(geometry.offset).c_str(), HexWord(geometry.size).c_str());
      }
    }
    // The column widths line up with the header printed below; TrimEnd strips the padding left
    // when the flags are empty.
    std::string line =
        Format("%-2zu %-15s %-10s %-10s %-10s | %-9s %-37s %-10s %s", i, name.c_str(),
               HexWord(FisFlashBase(record)).c_str(), HexWord(FisSize(record)).c_str(),
               HexWord(FisDataLength(record)).c_str(), device != nullptr ? device : "-",
               geometry_text.c_str(), crc_text.c_str(), Joined(flag).c_str());
    lines.push_back(TrimEnd(line));
  }
  for (int d = 0; gPartitionDevices[d].name != nullptr; ++d) {
    if (!device_listed[static_cast<size_t>(d)]) {
      // The 32-wide field spans the base, size and data columns (10+1+10+1+10), and the 48-wide
      // one spans the name, offset, size and CRC columns.
      lines.push_back(Format("%-2s %-15s %-32s | %-9s %-48s %s", "-", gPartitionDevices[d].name,
                             "(no record)", gPartitionDevices[d].device, "",
                             "NO directory record"));
    }
  }

  // The map: the records in flash, each flagged one marked.
  std::vector<MapPartition> partitions;
  std::vector<MapMark> marks;
  unsigned long long span = 0;
  // Starts out true when rows were added for devices without a record.
  bool any = lines.size() > records.size();
  for (size_t i = 0; i < records.size(); ++i) {
    const FisEntry& record = records[i];
    partitions.push_back({std::string(FisName(record)), FisFlashBase(record), FisSize(record)});
    // span is the highest end of any record, which bounds the map.
    span = std::max<unsigned long long>(span, FisFlashBase(record) + FisSize(record));
    if (!flags[i].empty()) {
      any = true;
      marks.push_back({FisFlashBase(record), FisSize(record), '!', "flagged in the table"});
    }
  }
  if (flagged != nullptr) {
    *flagged = any;
  }
  std::fprintf(out, "Flash directory on %s: %d records, erase block %s\n\n", gszDevMtdPartition,
               count, HexWord(block).c_str());
  // An empty map is not printed.
  const std::string map = FlashMap(partitions, marks, span, block);
  if (!map.empty()) {
    std::fprintf(out, "%s\n", map.c_str());
  }
  std::fprintf(out, "%-2s %-15s %-10s %-10s %-10s | %-9s %-15s %-10s %-10s %-10s %s\n", "#",
               "record", "base", "size", "data", "device", "name", "offset", "size", "CRC",
               "flags");
  for (const std::string& line : lines) {
    std::fprintf(out, "%s\n", line.c_str());
  }
  return 0;
}

}  // namespace vemo::updater
