/*
 * Passes the root to SimJournal::PowerCut with trailing slashes removed, so "/sim/" matches
 * "/sim"; a lone "/" stays.
 */
#include "platform/power_cut.h"

#include "sim_journal.h"

namespace vemo::platform {

int PowerCut(const Path& root) {
  std::string host = root.str();
  while (host.size() > 1 && host.back() == '/') {
    host.pop_back();
  }
  return SimJournal::PowerCut(host);
}

}  // namespace vemo::platform
