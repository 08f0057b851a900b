/*
 * Reads up to `max` packed power entries of one kind from the power schedule file. It scans for
 * the kind's section header, then unpacks each line starting with a digit until the next header.
 * Returns the number of entries stored, 0 when the file does not exist, and -1 on other errors or
 * when the section is missing.
 */
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/error.h"
#include "core/line_reader.h"
#include "core/section.h"
#include "platform/file.h"
#include "platform/path.h"
#include "power/power_entry_text.h"
#include "schedule/power.h"

namespace {
constexpr char kSource[] = "auto_power_conf_get";
}  // namespace

int VEMOAutoPowerConfGet(int kind, int max, VEMOPowerEntry* pEntries) {
  // A `max` of 0 allows null entries, which still checks that the file and the section exist.
  if (max < 0 || (max > 0 && pEntries == nullptr)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::platform::File in =
      vemo::platform::File::OpenStream(vemo::platform::Path::Appliance(VEMO_POWER_SCHED_CONF), "r");
  if (!in) {
    // A missing file means no schedule has been written, so it yields 0 entries rather than an
    // error.
    if (errno == ENOENT) {
      return 0;
    }
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return -1;
  }
  const char* section = vemo::schedule::PowerSectionName(kind);
  vemo::core::LineReader lines(in.Stream("r"));
  std::string_view line;
  bool found = false;
  while (!found && lines.Next(&line)) {
    found = VLIBCFileMatchSection(line.data(), static_cast<int>(std::strlen(line.data())),
                                  section) == 1;
  }
  if (!found) {
    VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
    return -1;
  }
  int count = 0;
  // Reading stops at `max` entries, at the end of the file, or at the next section header. Lines
  // not starting with a digit are skipped.
  while (count < max && lines.Next(&line) && line[0] != '[') {
    if (std::isdigit(static_cast<unsigned char>(line[0]))) {
      // strtoul reads the leading number and stops at the first non-digit.
      const auto value = static_cast<uint32_t>(std::strtoul(line.data(), nullptr, 10));
      pEntries[count++] = vemo::schedule::UnpackPowerEntry(value);
    }
  }
  return count;
}
