#include "file/line_reader.h"

#include <stdio.h>
#include <sys/stat.h>

#include <string>

#include "core/error.h"
#include "platform/env.h"

namespace vemo::core {
namespace {
constexpr char kSource[] = "line_reader";
}  // namespace

platform::UniqueFile OpenForReading(const char* appliance_path) {
  std::string path = platform::Env::Current()->Resolve(appliance_path);
  platform::UniqueFile in(std::fopen(path.c_str(), "r"));
  struct stat st;
  if (!in || fstat(fileno(in.get()), &st) != 0 || S_ISDIR(st.st_mode)) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return nullptr;
  }
  return in;
}

bool LineReader::Next(std::string_view* line) {
  ssize_t length = getline(&buffer_, &capacity_, in_);
  if (length < 0) {
    return false;
  }
  *line = std::string_view(buffer_, static_cast<size_t>(length));
  return true;
}

}  // namespace vemo::core
