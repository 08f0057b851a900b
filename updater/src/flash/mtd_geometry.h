// A flash partition's geometry as the kernel shows it in "/sys/class/mtd/mtdN/": its
// name, offset, size and erase block size, one decimal line each.
#ifndef VEMO_UPDATER_MTD_GEOMETRY_H_
#define VEMO_UPDATER_MTD_GEOMETRY_H_

#include <string>
#include <string_view>

struct MtdGeometry {
  bool present = false;   // the device and its size file exist
  bool readable = false;  // offset, size and erasesize each hold a decimal number
  std::string name;
  unsigned long long offset = 0;  // 0 where the file holds no number
  unsigned long long size = 0;
  unsigned long long erasesize = 0;
};

// The geometry of the partition device `device` (an appliance path such as "/dev/mtd1").
MtdGeometry ReadMtdGeometry(std::string_view device);

#endif  // VEMO_UPDATER_MTD_GEOMETRY_H_
