#include "flash/mtd_geometry.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "core/line_reader.h"
#include "platform/files.h"

namespace {

// The first line of the file `path` without its line break; "" when it cannot be read.
std::string ReadLine(const vemo::platform::Path& path) {
  vemo::platform::File in = vemo::platform::File::OpenStream(path, "r");
  if (!in) {
    return "";
  }
  vemo::core::LineReader reader(in.Stream("r"));
  std::string_view line;
  return reader.Next(&line) ? std::string(vemo::core::WithoutLineBreak(line)) : "";
}

// The decimal number of a whole line; false when the line is anything else.
bool Number(const std::string& line, unsigned long long* value) {
  if (line.empty() || line.size() > 19 || line.find_first_not_of("0123456789") != line.npos) {
    *value = 0;
    return false;
  }
  *value = std::stoull(line);
  return true;
}

}  // namespace

MtdGeometry ReadMtdGeometry(std::string_view device) {
  const std::string base(device.substr(device.rfind('/') + 1));
  const vemo::platform::Path dir = vemo::platform::Path::Appliance("/sys/class/mtd/" + base);
  MtdGeometry geometry;
  struct stat st;
  geometry.present = vemo::platform::StatFile(vemo::platform::Path::Appliance(device), &st) == 0 &&
                     vemo::platform::StatFile(dir.Child("size"), &st) == 0;
  geometry.name = ReadLine(dir.Child("name"));
  const bool offset = Number(ReadLine(dir.Child("offset")), &geometry.offset);
  const bool size = Number(ReadLine(dir.Child("size")), &geometry.size);
  const bool erasesize = Number(ReadLine(dir.Child("erasesize")), &geometry.erasesize);
  geometry.readable = offset && size && erasesize;
  return geometry;
}
