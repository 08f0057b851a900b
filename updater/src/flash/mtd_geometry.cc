#include "flash/mtd_geometry.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "core/line_reader.h"
#include "platform/env.h"
#include "platform/handles.h"

namespace {

// The first line of the file `path` without its line break; "" when it cannot be read.
std::string ReadLine(const std::string& path) {
  vemo::platform::UniqueFile in(std::fopen(path.c_str(), "r"));
  if (!in) {
    return "";
  }
  vemo::core::LineReader reader(in.get());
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
  vemo::platform::Env* env = vemo::platform::Env::Current();
  const std::string base(device.substr(device.rfind('/') + 1));
  const std::string dir = env->Resolve("/sys/class/mtd/" + base + "/");
  MtdGeometry geometry;
  struct stat st;
  geometry.present =
      stat(env->Resolve(device).c_str(), &st) == 0 && stat((dir + "size").c_str(), &st) == 0;
  geometry.name = ReadLine(dir + "name");
  const bool offset = Number(ReadLine(dir + "offset"), &geometry.offset);
  const bool size = Number(ReadLine(dir + "size"), &geometry.size);
  const bool erasesize = Number(ReadLine(dir + "erasesize"), &geometry.erasesize);
  geometry.readable = offset && size && erasesize;
  return geometry;
}
