// vemoctl port-check [--skip NAME[,NAME...]] [--sources router,firewall,system,inuse]
// PORTTEXT: the port conflict check for a port text ("5000:5010/tcp,udp"). Prints
// "free" (exit 0), or "conflict" and the colliding ports and ranges ("5000:5010"), one
// per line (exit 1). All four sources by default.
#include <cstdio>
#include <string>

#include "commands.h"
#include "service/port_conflict.h"
#include "service/service_conf.h"

namespace vemo::vemoctl {
namespace {

// The source bits of "router,firewall,system,inuse"; 0 for an unknown or empty name.
int ParseSources(const std::string& text) {
  static const struct {
    const char* name;
    int bit;
  } kSources[] = {{"router", VEMO_PORT_SOURCE_ROUTER},
                  {"firewall", VEMO_PORT_SOURCE_FIREWALL},
                  {"system", VEMO_PORT_SOURCE_SYSTEM},
                  {"inuse", VEMO_PORT_SOURCE_INUSE}};
  int sources = 0;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string name = text.substr(start, comma - start);
    int bit = 0;
    for (const auto& source : kSources) {
      if (name == source.name) {
        bit = source.bit;
      }
    }
    if (bit == 0) {
      return 0;
    }
    sources |= bit;
    if (comma == std::string::npos) {
      return sources;
    }
    start = comma + 1;
  }
}

}  // namespace

int PortCheckCommand(const Args& args) {
  std::string skip;
  int sources = VEMO_PORT_SOURCE_ALL;
  std::string port_text;
  for (size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "--skip" || args[i] == "--sources") && i + 1 < args.size()) {
      if (args[i] == "--skip") {
        skip = args[++i];
      } else if ((sources = ParseSources(args[++i])) == 0) {
        return Usage();
      }
    } else if (port_text.empty() && !args[i].empty() && args[i][0] != '-') {
      port_text = args[i];
    } else {
      return Usage();
    }
  }
  // The text must be a port text as the definition files hold them.
  VEMO_SERVICE_CONF_PORT* parsed = nullptr;
  if (port_text.empty() || VEMOServiceConfPortsGet(port_text.c_str(), 0, &parsed) < 0) {
    return Usage();
  }
  VEMOServiceConfPortFree(parsed);
  const size_t slash = port_text.find('/');
  VLIBPortRange* conflicts = VLIBPortRangeCreate();
  if (conflicts == nullptr) {
    return LibraryFailure("the port conflict check");
  }
  const int result =
      VEMOServiceIsPortConflict(skip.c_str(), port_text.substr(0, slash).c_str(),
                                port_text.substr(slash + 1).c_str(), sources, conflicts);
  if (result < 0) {
    VLIBPortRangeFree(conflicts);
    return LibraryFailure("the port conflict check");
  }
  std::puts(result == 0 ? "free" : "conflict");
  for (const VEMO_SERVICE_CONF_PORT* range = conflicts->pRanges; range != nullptr;
       range = range->next) {
    if (range->isRange) {
      std::printf("%d:%d\n", range->port, range->endPort);
    } else {
      std::printf("%d\n", range->port);
    }
  }
  VLIBPortRangeFree(conflicts);
  return result == 0 ? 0 : 1;
}

}  // namespace vemo::vemoctl
