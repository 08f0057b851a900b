// vemoctl services: the firewall service registry in registry order, one entry per line
// with tab-separated fields: name, supported ("yes"/"no"), port forwarding ("yes"/"no"),
// destination ports joined by "," then "/" and the protocols, source ports in the same
// form or "-".
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "json_text.h"
#include "service/firewall.h"

namespace vemo::vemoctl {
namespace {

// Copies the port strings in list order. A null pPorts is checked before every index, so it gives
// an empty list instead of a read.
std::vector<std::string> PortList(const VEMO_FIREWALL_PORTS& ports) {
  std::vector<std::string> list;
  for (int i = 0; ports.pPorts != nullptr && i < ports.pPorts->nItem; ++i) {
    list.emplace_back(VLIBCSzListGet(ports.pPorts, i));
  }
  return list;
}

// The protocol is a bit set: bit 1 gives "tcp" and bit 2 gives "udp". The comma appears only for
// exactly 3, so 3 gives "tcp,udp", 2 gives "udp" and 0 gives "".
std::string ProtocolText(int protocol) {
  return std::string(protocol & 1 ? "tcp" : "") + (protocol == 3 ? "," : "") +
         (protocol & 2 ? "udp" : "");
}

std::string PortsField(const VEMO_FIREWALL_PORTS& ports) {
  const std::vector<std::string> list = PortList(ports);
  // A service with no ports prints "-" whatever its protocol bits are. Otherwise ports
  // {"80","443"} with protocol 1 give "80,443/tcp".
  if (list.empty()) {
    return "-";
  }
  std::string field;
  for (const std::string& port : list) {
    field += (field.empty() ? "" : ",") + port;
  }
  return field + "/" + ProtocolText(ports.protocol);
}

std::string PortsJson(const VEMO_FIREWALL_PORTS& ports) {
  const std::vector<std::string> list = PortList(ports);
  if (list.empty()) {
    return "null";
  }
  std::string array = "[";
  for (const std::string& port : list) {
    // A size above 1 means an element already follows the "[", so the separator starts only with
    // the second port.
    array += (array.size() > 1 ? ", " : "") + JsonString(port);
  }
  return JsonObject()
      .AddJson("ports", array + "]")
      .Add("protocols", ProtocolText(ports.protocol))
      .Text();
}

const char* YesNo(int value) {
  return value ? "yes" : "no";
}

}  // namespace

int ServicesCommand(const Invocation& invocation) {
  VEMO_FIREWALL_SERVICE* list = nullptr;
  if (VEMOFirewallServiceEnum(&list) < 0) {
    return LibraryFailure("the firewall service registry cannot be read");
  }
  std::vector<std::string> objects;
  // Walks the registry's linked list in its own order. Text lines are printed at once, while JSON
  // objects are kept as strings and printed after the list is freed.
  for (const VEMO_FIREWALL_SERVICE* entry = list; entry != nullptr; entry = entry->next) {
    if (invocation.Has("--json")) {
      objects.push_back(JsonObject()
                            .Add("name", entry->name)
                            .Add("supported", entry->supported != 0)
                            .Add("port_forward", entry->portForward != 0)
                            .AddJson("destination", PortsJson(entry->dstPorts))
                            .AddJson("source", PortsJson(entry->srcPorts))
                            .Text());
    } else {
      std::printf("%s\t%s\t%s\t%s\t%s\n", entry->name, YesNo(entry->supported),
                  YesNo(entry->portForward), PortsField(entry->dstPorts).c_str(),
                  PortsField(entry->srcPorts).c_str());
    }
  }
  // The JSON text held in `objects` is std::string, so freeing the registry here leaves it intact.
  VEMOFirewallServiceFree(list);
  if (invocation.Has("--json")) {
    std::printf("%s\n", JsonArray(objects).c_str());
  }
  return 0;
}

}  // namespace vemo::vemoctl
