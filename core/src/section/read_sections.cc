#include <string_view>

#include "core/appliance_file.h"
#include "core/error.h"
#include "core/line_reader.h"
#include "core/section.h"
#include "core/section_reader.h"
#include "kv/config_file.h"
#include "platform/file.h"
#include "section/section_scan.h"

namespace vemo::core {
namespace {
constexpr char kSource[] = "read_sections";
constexpr int kHashPool = 4096;
}  // namespace

bool ReadSections(const char* path, std::vector<Section>* sections) {
  platform::File in = OpenForReading(path);
  if (!in) {
    return false;
  }
  SzList pair(VLIBCSzListAlloc(512));
  if (!pair) {
    return false;
  }
  LineReader lines(in.Stream("r"));
  std::string_view line;
  bool in_section = false;  // entries count up to the next line starting with '['
  while (lines.Next(&line)) {
    if (VLIBCFileIsSectionLine(line.data(), static_cast<int>(line.size())) == 1) {
      sections->push_back({HeaderName(line), SzHash(VLIBCSzHashAlloc(kHashPool))});
      if (!sections->back().entries) {
        return false;
      }
      in_section = true;
    } else if (line[0] == '[') {
      in_section = false;
    } else if (in_section && StorePair(line, pair.ref(), sections->back().entries.ref()) < 0) {
      return false;
    }
  }
  if (lines.failed()) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    return false;
  }
  return true;
}

}  // namespace vemo::core
