// Parses arbitrary port texts ("5000:5010,80/tcp,udp") and imports arbitrary port lists
// into a port-range set, checking what the results must always hold.
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>

#include "platform/env.h"
#include "service/port_range.h"
#include "service/service_conf.h"

namespace {

// Diagnostics of rejected texts go nowhere.
void Quiet() {
  static std::unique_ptr<vemo::platform::Env> env = [] {
    auto quiet = vemo::platform::NewApplianceEnv("/dev/null");
    vemo::platform::Env::Install(quiet.get());
    return quiet;
  }();
}

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

// The ports of a list as merged ranges "first-last,".
std::string Ports(const VEMO_SERVICE_CONF_PORT* list) {
  VLIBPortRange* set = VLIBPortRangeCreate();
  for (; list != nullptr; list = list->next) {
    Check(VLIBPortRangeAdd(set, list) > 0);
  }
  std::string ports;
  for (const VEMO_SERVICE_CONF_PORT* range = set->pRanges; range != nullptr; range = range->next) {
    ports += std::to_string(range->port) + "-" + std::to_string(range->endPort) + ",";
  }
  VLIBPortRangeFree(set);
  return ports;
}

// A parsed list: ports in range, ranges not backwards, one protocol; written and read
// again it holds the same ports.
void CheckPortText(const std::string& text) {
  VEMO_SERVICE_CONF_PORT* list = nullptr;
  const int count = VEMOServiceConfPortsGet(text.c_str(), 1, &list);
  if (count < 0) {
    Check(list == nullptr);
    return;
  }
  int listed = 0;
  for (const VEMO_SERVICE_CONF_PORT* entry = list; entry != nullptr; entry = entry->next) {
    Check(entry->direction == 1 && entry->port >= 0 && entry->endPort <= 65535);
    Check(entry->protocol == list->protocol && entry->protocol >= 1 && entry->protocol <= 3);
    Check(!entry->isRange || entry->port < entry->endPort);
    ++listed;
  }
  Check(listed == count);
  char ports[8192];
  char protocols[16];
  if (VEMOServiceConfPortsToStr(list, ports, sizeof ports, protocols, sizeof protocols) == 0) {
    VEMO_SERVICE_CONF_PORT* again = nullptr;
    Check(VEMOServiceConfPortsGet((std::string(ports) + "/" + protocols).c_str(), 1, &again) ==
          count);
    Check(again->protocol == list->protocol && Ports(again) == Ports(list));
    VEMOServiceConfPortFree(again);
  }
  VEMOServiceConfPortFree(list);
}

// An imported set: sorted, disjoint, not adjacent, counted; overlapping it with itself
// gives it back.
void CheckImport(const std::string& text) {
  VLIBPortRange* set = VLIBPortRangeCreate();
  const int count = VLIBPortRangeImport(set, text.c_str());
  Check(count == -1 ? set->count == 0 : count == set->count);
  int listed = 0;
  int last_end = -2;
  for (const VEMO_SERVICE_CONF_PORT* range = set->pRanges; range != nullptr; range = range->next) {
    Check(range->port > last_end + 1 && range->port <= range->endPort && range->endPort <= 65535);
    Check(range->isRange == (range->port != range->endPort));
    last_end = range->endPort;
    ++listed;
  }
  Check(listed == set->count);
  VLIBPortRange* self = VLIBPortRangeCreate();
  Check(VLIBPortRangeOverlap(set, set, self) == set->count);
  Check(Ports(self->pRanges) == Ports(set->pRanges));
  VLIBPortRangeFree(self);
  VLIBPortRangeFree(set);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Quiet();
  FuzzedDataProvider input(data, size);
  const std::string text = input.ConsumeRemainingBytesAsString();
  const std::string c_text = text.substr(0, text.find('\0'));
  CheckPortText(c_text);
  CheckImport(c_text);
  return 0;
}
