// The simulated appliance's settings file "<root>/.sim.conf": key=value lines in the
// system's own key-value format (comments in column 0, values trimmed, one pair of
// quotes removed, the first definition of a key wins).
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

// The errno value of a name such as "EBUSY", or of a decimal number; 0 when unknown.
int ErrnoFromName(const std::string& name);

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_SIM_SETTINGS_H_
