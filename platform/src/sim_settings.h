// The simulated appliance's settings file "<root>/.sim.conf": key=value lines in the
// system's own key-value format (comments in column 0, values trimmed, one pair of
// quotes removed, the first definition of a key wins), and the faults it sets.
#ifndef VEMO_PLATFORM_SIM_SETTINGS_H_
#define VEMO_PLATFORM_SIM_SETTINGS_H_

#include <map>
#include <optional>
#include <string>

namespace vemo::platform {

class SimSettings {
 public:
  // Reads the file; a missing or unreadable file gives no settings.
  static SimSettings Load(const std::string& path);

  std::optional<std::string> Get(const std::string& key) const;
  const std::map<std::string, std::string>& All() const { return values_; }

 private:
  std::map<std::string, std::string> values_;
};

// Whether a list "N[,N...]" holds `n`.
bool ListHolds(const std::string& list, int n);

// Counts the calls of each operation on each device ("erase" on "mtd1") and tells which
// of them the settings set to fail ("fault.erase.mtd1=2,3": the second and third).
// Calls are counted from 1 for the life of the instance (one per process).
class SimFaults {
 public:
  explicit SimFaults(const SimSettings* settings) : settings_(settings) {}

  // Counts one call of `op` on `device`; true when that call is to fail.
  bool Next(const std::string& op, const std::string& device);

 private:
  const SimSettings* settings_;
  std::map<std::string, int> calls_;  // "op.device" -> calls so far
};

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_SIM_SETTINGS_H_
