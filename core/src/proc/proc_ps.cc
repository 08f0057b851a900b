#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/proc.h"
#include "proc/ps_listing.h"

namespace {

constexpr char kSource[] = "proc_ps";

// The number that begins the line (after blanks), or 0 when there is none that fits a
// pid.
int FirstNumber(const std::string& line) {
  const char* start = line.c_str();
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(start, &end, 10);
  if (end == start || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
    return 0;
  }
  return static_cast<int>(value);
}

// Whether the line is a grep command searching for the name.
bool IsNameFilter(const std::string& line, const std::string& name) {
  return line.find("grep " + name) != std::string::npos ||
         line.find("grep '" + name + "'") != std::string::npos;
}

}  // namespace

int VLIBCProcPs(const char* szName, int* pPids, int cPids) {
  if (szName == nullptr || cPids < 0 || (pPids == nullptr && cPids > 0)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  std::vector<std::string> lines;
  // The name is looked for here, never handed to a shell or to grep as a pattern.
  if (!vemo::core::ReadPsListing("-Iwww", &lines)) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    return -1;
  }
  const std::string name = szName;
  int found = 0;
  for (const std::string& line : lines) {
    if (line.find(name) == std::string::npos || IsNameFilter(line, name)) {
      continue;
    }
    if (found < cPids) {
      pPids[found] = FirstNumber(line);
    }
    ++found;
  }
  return found;
}
