/*
 * Pushes the name of each section header in `szFile` onto the caller's list and returns the list's
 * item count, which includes any items it already held. A header line of 1024 bytes or more ends
 * the call with -1, and names pushed before it stay on the list.
 */
#include "core/appliance_file.h"
#include "core/error.h"
#include "core/line_reader.h"
#include "core/section.h"
#include "platform/file.h"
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
  vemo::platform::File in = vemo::core::OpenForReading(szFile);
  if (!in) {
    return -1;
  }
  vemo::core::LineReader lines(in.Stream("r"));
  std::string_view line;
  while (vemo::core::NextHeaderLine(&lines, &line)) {
    if (line.size() >= kHeaderBuffer) {
      return -1;  // longer than a header can be
    }
    if (VLIBCSzListPush(ppList, vemo::core::HeaderName(line).c_str()) < 0) {
      return -1;
    }
  }
  return (*ppList)->nItem;
}
