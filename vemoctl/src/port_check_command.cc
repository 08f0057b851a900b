// vemoctl port-check [--skip NAME[,NAME...]] [--sources router,firewall,system,inuse]
// [--json] PORTTEXT: the port conflict check for a port text ("5000:5010/tcp,udp", or
// "3240-3259/tcp" as the registry lists ranges). Prints "free" (exit 0), or "conflict"
// and one line per colliding port or range ("5000:5010"), each followed by a tab and
// what it collides with (exit 1). All four sources by default.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "commands.h"
#include "core/container_handle.h"
#include "core/file_status.h"
#include "core/section.h"
#include "json_text.h"
#include "service/firewall.h"
#include "service/port_conflict.h"
#include "service/service_conf.h"

namespace vemo::vemoctl {
namespace {

constexpr char kRuleFile[] = "/etc/portforward/rule.conf";

struct Source {
  const char* name;  // as --sources names it
  int bit;
  const char* label;  // as an explanation names it
};

constexpr Source kSources[] = {
    {"router", VEMO_PORT_SOURCE_ROUTER, "forwarding rule in /etc/portforward/rule.conf"},
    {"firewall", VEMO_PORT_SOURCE_FIREWALL, "firewall registry"},
    {"system", VEMO_PORT_SOURCE_SYSTEM, "system port in /etc/vemoinfo.conf"},
    {"inuse", VEMO_PORT_SOURCE_INUSE, "socket in use"},
};

// The names of the system's own ports that --skip may give beside the registry's
// services: the services of the settings' port keys.
constexpr const char* kSystemPortServices[] = {"http_extra", "webdav_http", "webdavs_https",
                                               "syslog_server"};

struct Span {
  int first;
  int last;
};

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t end = 0; (end = text.find(separator, start)) != std::string::npos; start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// A port number of up to five digits, 0 to 65535.
bool ParsePort(const std::string& text, int* port) {
  if (text.empty() || text.size() > 5 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  *port = std::stoi(text);
  return *port <= 65535;
}

// A port or a range "first:last" or "first-last".
bool ParseSpan(const std::string& text, Span* span) {
  const size_t separator = text.find_first_of(":-");
  if (separator == std::string::npos) {
    return ParsePort(text, &span->first) && ParsePort(text, &span->last);
  }
  return ParsePort(text.substr(0, separator), &span->first) &&
         ParsePort(text.substr(separator + 1), &span->last);
}

// The port text as the check takes it ("first:last" ranges), or "" after setting `why`.
std::string CheckedPortText(const std::string& text, std::string* why) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) {
    *why = "no protocol in " + text + ": write the ports, \"/\" and tcp, udp or tcp,udp";
    return "";
  }
  std::string ports = text.substr(0, slash);
  for (const std::string& part : Split(ports, ',')) {
    Span span;
    if (part.empty()) {
      *why = "an empty port in " + text;
      return "";
    }
    if (!ParseSpan(part, &span)) {
      *why = part + " in " + text + " is not a port or range of ports (0 to 65535)";
      return "";
    }
  }
  for (const std::string& protocol : Split(text.substr(slash + 1), ',')) {
    if (protocol != "tcp" && protocol != "udp") {
      *why = "unknown protocol \"" + protocol + "\" in " + text + " (tcp or udp)";
      return "";
    }
  }
  for (char& c : ports) {
    c = c == '-' ? ':' : c;
  }
  std::string normal = ports + text.substr(slash);
  // The text must also be one the definition files may hold.
  VEMO_SERVICE_CONF_PORT* parsed = nullptr;
  if (VEMOServiceConfPortsGet(normal.c_str(), 0, &parsed) < 0) {
    *why = text + " is not a port text of the service definitions";
    return "";
  }
  VEMOServiceConfPortFree(parsed);
  return normal;
}

// The source bits of "router,firewall,system,inuse"; 0 after setting `why`.
int ParseSources(const std::string& text, std::string* why) {
  int sources = 0;
  for (const std::string& name : Split(text, ',')) {
    int bit = 0;
    for (const Source& source : kSources) {
      bit = name == source.name ? source.bit : bit;
    }
    if (bit == 0) {
      *why = "unknown source \"" + name + "\" in --sources (router, firewall, system, inuse)";
      return 0;
    }
    sources |= bit;
  }
  return sources;
}

// The services of the forwarding rules, each with its rule's protocol.
std::map<std::string, std::string> RuleServices() {
  std::map<std::string, std::string> services;
  core::SzList sections(VLIBCSzListAlloc(1024));
  if (VLIBCFileExist(kRuleFile) != 1 || !sections ||
      VLIBCFileEnumSection(kRuleFile, sections.ref()) < 0) {
    return services;
  }
  for (int i = 0; i < sections.get()->nItem; ++i) {
    const char* section = VLIBCSzListGet(sections.get(), i);
    char service[256];
    char protocol[64];
    if (VLIBCFileGetSectionValue(kRuleFile, section, "service_id", service, sizeof service) == 0) {
      if (VLIBCFileGetSectionValue(kRuleFile, section, "protocol name", protocol,
                                   sizeof protocol) != 0) {
        std::snprintf(protocol, sizeof protocol, "%s", "any protocol");
      }
      services[service] = protocol;
    }
  }
  return services;
}

// What the check reads once for every explanation.
struct Context {
  std::string skip;
  std::string protocols;
  VEMO_FIREWALL_SERVICE* registry = nullptr;
  std::map<std::string, std::string> rule_services;  // service -> its rule's protocol
  std::set<std::string> skipped;
};

bool Conflicts(const std::string& skip, const Span& span, const std::string& protocol, int bit) {
  const std::string ports = std::to_string(span.first) + ":" + std::to_string(span.last);
  return VEMOServiceIsPortConflict(skip.c_str(), ports.c_str(), protocol.c_str(), bit, nullptr) ==
         1;
}

// The registry's services (not skipped) of `protocol` whose ports overlap `span`.
std::vector<std::string> RegistryOwners(const Context& context, const Span& span, int protocol) {
  std::vector<std::string> owners;
  for (const VEMO_FIREWALL_SERVICE* entry = context.registry; entry != nullptr;
       entry = entry->next) {
    if (context.skipped.count(entry->name) != 0 || !(entry->dstPorts.protocol & protocol)) {
      continue;
    }
    for (int i = 0; i < entry->dstPorts.pPorts->nItem; ++i) {
      Span owned;
      if (ParseSpan(VLIBCSzListGet(entry->dstPorts.pPorts, i), &owned) &&
          owned.first <= span.last && span.first <= owned.last) {
        owners.emplace_back(entry->name);
        break;
      }
    }
  }
  return owners;
}

// The names among `candidates` whose own ports collide with `span` in the source `bit`:
// with every other candidate skipped, the conflict stays. None when the conflict stays
// with all of them skipped (an owner without a name).
std::vector<std::string> SkipOwners(const Context& context, const Span& span,
                                    const std::string& protocol, int bit,
                                    const std::set<std::string>& candidates) {
  std::string all = context.skip;
  for (const std::string& name : candidates) {
    all += "," + name;
  }
  std::vector<std::string> owners;
  if (Conflicts(all, span, protocol, bit)) {
    return owners;
  }
  for (const std::string& name : candidates) {
    std::string others = context.skip;
    for (const std::string& other : candidates) {
      others += other != name ? "," + other : "";
    }
    if (context.skipped.count(name) == 0 && Conflicts(others, span, protocol, bit)) {
      owners.push_back(name);
    }
  }
  return owners;
}

// Whether a port of `span` is a virtual host's of the user web server.
bool VirtualHost(const Span& span) {
  for (const char* file : {VEMO_VHOST_HTTP_FILE, VEMO_VHOST_HTTPS_FILE}) {
    int ports[100];
    const int count = VEMOVHostPortGet(file, ports, 100);
    for (int i = 0; i < count; ++i) {
      if (ports[i] >= span.first && ports[i] <= span.last) {
        return true;
      }
    }
  }
  return false;
}

// What `span` collides with: "<source> <owners> (<protocol>)" per source and protocol,
// joined by "; ".
std::string Explain(const Context& context, const Span& span, int sources) {
  std::set<std::string> system_names(std::begin(kSystemPortServices),
                                     std::end(kSystemPortServices));
  for (const VEMO_FIREWALL_SERVICE* entry = context.registry; entry != nullptr;
       entry = entry->next) {
    system_names.insert(entry->name);
  }
  std::set<std::string> rule_names;
  for (const auto& [name, protocol] : context.rule_services) {
    rule_names.insert(name);
  }
  std::vector<std::string> parts;
  for (const Source& source : kSources) {
    if (!(sources & source.bit)) {
      continue;
    }
    std::string rules_done;
    for (const std::string& protocol : Split(context.protocols, ',')) {
      if (!Conflicts(context.skip, span, protocol, source.bit)) {
        continue;
      }
      std::vector<std::string> owners;
      std::string label = source.label;
      if (source.bit == VEMO_PORT_SOURCE_FIREWALL) {
        owners = RegistryOwners(context, span, protocol == "tcp" ? VEMO_PROTO_TCP : VEMO_PROTO_UDP);
      } else if (source.bit == VEMO_PORT_SOURCE_ROUTER) {
        // Rules collide whatever their protocol: each is named once, with its own.
        if (!rules_done.empty()) {
          continue;
        }
        rules_done = protocol;
        const std::vector<std::string> rules =
            SkipOwners(context, span, protocol, source.bit, rule_names);
        for (const std::string& owner : rules) {
          parts.push_back(label + " " + owner + " (" + context.rule_services.at(owner) + ")");
        }
        if (rules.empty()) {
          parts.push_back(label + " (any protocol)");
        }
        continue;
      } else if (source.bit == VEMO_PORT_SOURCE_SYSTEM) {
        owners = SkipOwners(context, span, protocol, source.bit, system_names);
      } else if (VirtualHost(span)) {
        label = "virtual host of the user web server";
      }
      std::string names;
      for (const std::string& owner : owners) {
        names += (names.empty() ? " " : ", ") + owner;
      }
      parts.push_back(label + names + " (" + protocol + ")");
    }
  }
  std::string explanation;
  for (const std::string& part : parts) {
    explanation += (explanation.empty() ? "" : "; ") + part;
  }
  return explanation;
}

}  // namespace

int PortCheckCommand(const Invocation& invocation) {
  std::string why;
  int sources = VEMO_PORT_SOURCE_ALL;
  if (invocation.Has("--sources") &&
      (sources = ParseSources(invocation.Value("--sources"), &why)) == 0) {
    return UsageError("port-check: " + why, "port-check");
  }
  const std::string port_text = CheckedPortText(invocation.operands[0], &why);
  if (port_text.empty()) {
    return UsageError("port-check: " + why, "port-check");
  }
  Context context;
  context.skip = invocation.Value("--skip");
  const size_t slash = port_text.find('/');
  context.protocols = port_text.substr(slash + 1);
  if (VEMOFirewallServiceEnum(&context.registry) < 0) {
    return LibraryFailure("the firewall service registry cannot be read");
  }
  context.rule_services = RuleServices();
  for (const std::string& name : Split(context.skip, ',')) {
    bool known = context.rule_services.count(name) != 0 ||
                 VEMOFirewallServiceFind(context.registry, name.c_str()) != nullptr;
    for (const char* system : kSystemPortServices) {
      known = known || name == system;
    }
    if (!known && !(name.empty() && context.skip.empty())) {
      VEMOFirewallServiceFree(context.registry);
      return UsageError("port-check: unknown service \"" + name +
                            "\" in --skip (the names of vemoctl services or of a forwarding rule)",
                        "port-check");
    }
    context.skipped.insert(name);
  }
  VLIBPortRange* conflicts = VLIBPortRangeCreate();
  const int result =
      conflicts == nullptr
          ? -1
          : VEMOServiceIsPortConflict(context.skip.c_str(), port_text.substr(0, slash).c_str(),
                                      context.protocols.c_str(), sources, conflicts);
  if (result < 0) {
    VLIBPortRangeFree(conflicts);
    VEMOFirewallServiceFree(context.registry);
    return LibraryFailure("the port conflict check cannot read its sources");
  }
  std::vector<std::string> objects;
  if (!invocation.Has("--json")) {
    std::puts(result == 0 ? "free" : "conflict");
  }
  for (const VEMO_SERVICE_CONF_PORT* range = conflicts->pRanges; range != nullptr;
       range = range->next) {
    const Span span = {range->port, range->isRange ? range->endPort : range->port};
    const std::string ports = range->isRange
                                  ? std::to_string(span.first) + ":" + std::to_string(span.last)
                                  : std::to_string(span.first);
    const std::string explanation = Explain(context, span, sources);
    if (invocation.Has("--json")) {
      objects.push_back(JsonObject()
                            .Add("ports", ports)
                            .Add("first", span.first)
                            .Add("last", span.last)
                            .Add("collides_with", explanation)
                            .Text());
    } else {
      std::printf("%s\t%s\n", ports.c_str(), explanation.c_str());
    }
  }
  if (invocation.Has("--json")) {
    std::printf("%s\n", JsonObject()
                            .Add("result", result == 0 ? "free" : "conflict")
                            .AddJson("conflicts", JsonArray(objects))
                            .Text()
                            .c_str());
  }
  VLIBPortRangeFree(conflicts);
  VEMOFirewallServiceFree(context.registry);
  return result == 0 ? 0 : 1;
}

}  // namespace vemo::vemoctl
