// vemoctl services: the firewall service registry in registry order, one entry per line
// with tab-separated fields: name, supported ("yes"/"no"), port forwarding ("yes"/"no"),
// destination ports joined by "," then "/" and the protocols, source ports in the same
// form or "-".
#include <cstdio>
#include <string>

#include "commands.h"
#include "service/firewall.h"

namespace vemo::vemoctl {
namespace {

std::string PortsField(const VEMO_FIREWALL_PORTS& ports) {
  if (ports.pPorts == nullptr || ports.pPorts->nItem == 0) {
    return "-";
  }
  std::string field;
  for (int i = 0; i < ports.pPorts->nItem; ++i) {
    field += std::string(i > 0 ? "," : "") + VLIBCSzListGet(ports.pPorts, i);
  }
  field += '/';
  if (ports.protocol & 1) {
    field += "tcp";
  }
  if (ports.protocol & 2) {
    field += (ports.protocol & 1) ? ",udp" : "udp";
  }
  return field;
}

const char* YesNo(int value) {
  return value ? "yes" : "no";
}

}  // namespace

int ServicesCommand(const Args& args) {
  if (!args.empty()) {
    return Usage();
  }
  VEMO_FIREWALL_SERVICE* list = nullptr;
  if (VEMOFirewallServiceEnum(&list) < 0) {
    return LibraryFailure("the firewall service registry");
  }
  for (const VEMO_FIREWALL_SERVICE* entry = list; entry != nullptr; entry = entry->next) {
    std::printf("%s\t%s\t%s\t%s\t%s\n", entry->name, YesNo(entry->supported),
                YesNo(entry->portForward), PortsField(entry->dstPorts).c_str(),
                PortsField(entry->srcPorts).c_str());
  }
  VEMOFirewallServiceFree(list);
  return 0;
}

}  // namespace vemo::vemoctl
