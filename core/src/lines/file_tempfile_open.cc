#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/error.h"
#include "core/file_temp.h"
#include "platform/file.h"
#include "platform/files.h"

namespace {
constexpr char kSource[] = "file_tempfile_open";
constexpr size_t kPatternLength = 6;  // the "XXXXXX" that the name chosen replaces
}  // namespace

FILE* VLIBCFileTempfileOpen(char* szTemplate) {
  if (szTemplate == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return nullptr;
  }
  vemo::platform::Path path = vemo::platform::Path::Appliance(szTemplate);
  vemo::platform::File file = vemo::platform::MakeTempFile(&path);
  std::FILE* stream = file ? file.ReleaseStream("w") : nullptr;
  if (stream == nullptr) {
    if (file) {
      file.Close();
      vemo::platform::RemoveFile(path);
    }
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return nullptr;
  }
  // Only the pattern's six characters changed: the folders may be written otherwise
  // beneath the root.
  const std::string_view name = path.Name();
  std::memcpy(szTemplate + std::strlen(szTemplate) - kPatternLength,
              name.data() + name.size() - kPatternLength, kPatternLength);
  return stream;
}
