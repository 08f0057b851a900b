// The shipped build's choice of environment: always the real appliance, syslog(3), no
// root; the variables of the simulation are not read.
#include "platform/env.h"

namespace vemo::platform {

std::unique_ptr<Env> Env::FromEnvironment() {
  return NewApplianceEnv(std::string());
}

bool RootUsable(std::string_view /*program*/) {
  return true;
}

bool UseRoot(const std::string& /*dir*/) {
  return false;
}

}  // namespace vemo::platform
