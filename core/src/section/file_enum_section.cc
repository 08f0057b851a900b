#include <cstring>
#include <string>

#include "core/appliance_file.h"
#include "core/error.h"
#include "core/section.h"
#include "core/str.h"
#include "file/line_reader.h"
#include "platform/handles.h"
#include "section/section_scan.h"

namespace {
constexpr char kSource[] = "file_enum_section";
constexpr size_t kHeaderBuffer = 1024;
}  // namespace

int VLIBCFileEnumSection(const char* szFile, VEMO_SZ_LIST** ppList) {
  if (szFile == nullptr || ppList == nullptr || *ppList == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::platform::UniqueFile in = vemo::core::OpenForReading(szFile);
  if (!in) {
    return -1;
  }
  vemo::core::LineReader lines(in.get());
  std::string_view line;
  while (vemo::core::NextHeaderLine(&lines, &line)) {
    if (line.size() >= kHeaderBuffer) {
      return -1;  // longer than a header can be
    }
    std::string header(line.substr(0, line.find('\0')));
    header.resize(static_cast<size_t>(VLIBCStrTrimSpace(header.data(), nullptr)));
    size_t open = header.find('[');
    size_t close = header.rfind(']');
    std::string name = open != std::string::npos && close != std::string::npos && close > open
                           ? header.substr(open + 1, close - open - 1)
                           : std::string();
    if (VLIBCSzListPush(ppList, name.c_str()) < 0) {
      return -1;
    }
  }
  return (*ppList)->nItem;
}
