/*
 * Returns 1 when a line of the process listing contains `szName` and not "grep", else 0. A null
 * name or an unreadable listing also gives 0.
 */
#include <string>
#include <vector>

#include "core/error.h"
#include "core/proc.h"
#include "proc/ps_listing.h"

namespace {
constexpr char kSource[] = "proc_grep_ps";
}  // namespace

int VLIBCProcGrepPs(const char* szName) {
  if (szName == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return 0;
  }
  std::vector<std::string> lines;
  if (!vemo::core::ReadPsListing("-I", &lines)) {
    return 0;
  }
  for (const std::string& line : lines) {
    // Any line holding "grep" anywhere is skipped, even when the match is the process itself.
    if (line.find("grep") == std::string::npos && line.find(szName) != std::string::npos) {
      return 1;
    }
  }
  return 0;
}
