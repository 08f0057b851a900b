/*
 * Checks whether any of the asked ports is already taken by another source.
 * VEMOServiceIsPortConflict parses the asked ports, the protocol words and the skipped names, then
 * builds one Check. It runs the sources that `flags` selects in a fixed order: router rules,
 * firewall registry, system settings, and sockets and virtual hosts in use. Each source reports
 * every colliding part: it always sets found_, and it merges the part into the caller's set when
 * one is given. A source that fails ends the run with -1 and skips the later sources. The firewall
 * registry is enumerated at most once and is shared by Firewall and InUse.
 */
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/container_handle.h"
#include "core/file_status.h"
#include "core/key_value.h"
#include "core/line_reader.h"
#include "core/log.h"
#include "core/section.h"
#include "owned_lists.h"
#include "platform/file.h"
#include "platform/path.h"
#include "port_text.h"
#include "service/firewall.h"
#include "service/port_conflict.h"

namespace {

using vemo::service::PortSpan;

constexpr char kSource[] = "service_is_port_conflict";
constexpr char kRuleFile[] = "/etc/portforward/rule.conf";
// The size of InUse's local port buffer, which is also the cap passed to VEMOVHostPortGet.
constexpr int kMaxVhostPorts = 100;

// Case-sensitive exact match with a linear scan. Protocol words are lowercased before they reach
// it, but skipped names are not, so "HTTP" does not skip "http".
bool Contains(const std::vector<std::string>& words, std::string_view word) {
  for (const std::string& candidate : words) {
    if (candidate == word) {
      return true;
    }
  }
  return false;
}

// The state of one check: the ports asked for, the names skipped, what was found.
class Check {
 public:
  // `conflicts` is not owned and may be NULL; in that case only found() tells whether anything
  // collided.
  Check(std::vector<PortSpan> ports, std::vector<std::string> skip, int protocols,
        VLIBPortRange* conflicts)
      : ports_(std::move(ports)),
        skip_(std::move(skip)),
        protocols_(protocols),
        conflicts_(conflicts) {}

  // Each source returns false only when it fails; a conflict is not a failure and shows up in
  // found() instead.
  bool Router();
  bool Firewall();
  bool System();
  bool InUse();
  bool found() const { return found_; }

 private:
  // A name is skipped only when it equals one of the caller's words exactly.
  bool Skipped(std::string_view name) const { return Contains(skip_, name); }
  // Records `span` as colliding.
  bool Report(PortSpan span);
  // Reports the part of each of `spans` that collides with an asked port.
  bool CompareList(const std::vector<PortSpan>& spans);
  // The firewall registry, built at the first use; NULL when empty.
  VEMO_FIREWALL_SERVICE* Registry();
  // The local ports of the sockets in the files of one protocol, marked in `in_use`.
  void SocketPorts(const char* const files[2], std::vector<bool>* in_use) const;

  std::vector<PortSpan> ports_;
  std::vector<std::string> skip_;
  int protocols_;
  // Not owned; a NULL value makes Report and System record nothing beyond found_.
  VLIBPortRange* conflicts_;
  bool found_ = false;
  // Separate from registry_, so an enumeration that yields nothing is still not repeated on the
  // next call.
  bool registry_built_ = false;
  vemo::service::OwnedRegistry registry_;
};

// Marks found_ even when adding to the set fails. The entry counts as a range only when its ends
// differ, so {80, 80} is stored as a single port. VLIBPortRangeAdd merges the entry with any parts
// already in the set.
bool Check::Report(PortSpan span) {
  found_ = true;
  const VEMO_SERVICE_CONF_PORT entry = {
      0, span.first != span.last ? 1 : 0, 3, span.first, span.last, nullptr};
  return conflicts_ == nullptr || VLIBPortRangeAdd(conflicts_, &entry) >= 0;
}

// Reports the intersection of every asked span with every listed span. For example, asked
// 8000-8100 against 8080-9000 reports 8080-8100. The first failing Report stops the loop.
bool Check::CompareList(const std::vector<PortSpan>& spans) {
  for (const PortSpan& asked : ports_) {
    for (const PortSpan& span : spans) {
      if (vemo::service::Overlaps(asked, span) &&
          !Report({std::max(asked.first, span.first), std::min(asked.last, span.last)})) {
        return false;
      }
    }
  }
  return true;
}

// The flag is set before enumerating, so an enumeration that fails is not tried again; the result
// may be NULL.
VEMO_FIREWALL_SERVICE* Check::Registry() {
  if (!registry_built_) {
    registry_built_ = true;
    VEMOFirewallServiceEnum(registry_.ref());
  }
  return registry_.get();
}

// The forwarding rules of the router: every rule not of a skipped service, its public
// and private ports whatever their protocol.
bool Check::Router() {
  // A missing rule file means there are no router rules, which is not an error.
  if (!VLIBCFileExist(kRuleFile)) {
    return true;
  }
  vemo::core::SzList sections(VLIBCSzListAlloc(1024));
  if (!sections || VLIBCFileEnumSection(kRuleFile, sections.ref()) < 0) {
    return false;
  }
  for (int i = 0; i < sections.get()->nItem; ++i) {
    const char* name = VLIBCSzListGet(sections.get(), i);
    vemo::core::SzHash rule(VLIBCSzHashAlloc(1024));
    const char* keys[] = {"protocol name", "s_port", "r_port"};
    // A rule needs all three keys; a section that cannot be read or lacks one of them fails the
    // whole check.
    bool complete = rule && VLIBCFileGetSection(kRuleFile, name, rule.ref()) > 0;
    for (const char* key : keys) {
      complete = complete && VLIBCSzHashGetValue(rule.get(), key) != nullptr;
    }
    std::vector<PortSpan> spans;
    if (complete) {
      // service_id is optional. A skipped service's rule is dropped before its ports are parsed,
      // so malformed ports in that rule cause no failure.
      const char* service = VLIBCSzHashGetValue(rule.get(), "service_id");
      if (service != nullptr && Skipped(service)) {
        continue;
      }
      // Public and private ports go into one list; the rule's protocol is not compared, so a rule
      // collides over either protocol.
      complete = vemo::service::ParsePortList(VLIBCSzHashGetValue(rule.get(), "s_port"), '-', true,
                                              &spans) &&
                 vemo::service::ParsePortList(VLIBCSzHashGetValue(rule.get(), "r_port"), '-', true,
                                              &spans);
    }
    if (!complete) {
      VLIBCErrorSet(VLIBC_ERR_SECTION_NOT_FOUND, kSource, __LINE__);
      vemo::Log(LOG_ERR, "%s:%d Section not found or failed to get section(%s) from %s", kSource,
                __LINE__, name, kRuleFile);
      return false;
    }
    if (!CompareList(spans)) {
      return false;
    }
  }
  return true;
}

// The firewall's services of a shared protocol, not skipped.
bool Check::Firewall() {
  // A service is compared only when it shares a protocol bit with the request; for example, asked
  // "udp" ignores a TCP-only service.
  for (const VEMO_FIREWALL_SERVICE* entry = Registry(); entry != nullptr; entry = entry->next) {
    if (Skipped(entry->name) || !(entry->dstPorts.protocol & protocols_)) {
      continue;
    }
    std::vector<PortSpan> spans;
    // Each registry string may itself hold a list of ports and '-' ranges.
    for (int i = 0; i < entry->dstPorts.pPorts->nItem; ++i) {
      // The registry's strings were checked when it was built.
      vemo::service::ParsePortList(VLIBCSzListGet(entry->dstPorts.pPorts, i), '-', false, &spans);
    }
    if (!CompareList(spans)) {
      return false;
    }
  }
  return true;
}

// The system's own ports from the settings, each unless its service is skipped.
bool Check::System() {
  struct SystemPort {
    const char* key;
    const char* end_key;  // the last port of a range, or NULL
    const char* service;
    const char* other_service;  // a second name that also skips it, or NULL
  };
  // The FTP passive range comes from a low and a high key. The HTTP port is skipped by either of
  // two names.
  static const SystemPort kPorts[] = {
      {"ftpport", nullptr, "ftp", nullptr},
      {"ftplowport", "ftphighport", "ftp", nullptr},
      {"httpport", nullptr, "http_extra", "http"},
      {"admin_port", nullptr, "wmx", nullptr},
      {"secure_admin_port", nullptr, "wmx_https", nullptr},
      {"WebDavPort", nullptr, "webdav_http", nullptr},
      {"secure_WebDavPort", nullptr, "webdavs_https", nullptr},
      {"syslogport", nullptr, "syslog_server", nullptr},
  };
  vemo::service::OwnedRanges system(VLIBPortRangeCreate());
  vemo::service::OwnedRanges asked(VLIBPortRangeCreate());
  vemo::service::OwnedRanges overlap(VLIBPortRangeCreate());
  // Any of the three sets failing to be created fails this source.
  if (!system || !asked || !overlap) {
    return false;
  }
  // Unlike the other sources, this one ignores protocols_, so these ports collide whatever
  // protocol is asked.
  for (const SystemPort& entry : kPorts) {
    if (Skipped(entry.service) ||
        (entry.other_service != nullptr && Skipped(entry.other_service))) {
      continue;
    }
    int ports[2] = {0, 0};
    bool present = true;
    // A single port reads its key twice, which gives ports[0] == ports[1].
    const char* keys[2] = {entry.key, entry.end_key != nullptr ? entry.end_key : entry.key};
    for (int i = 0; i < 2; ++i) {
      char value[16];
      const int got = VLIBCFileGetKeyValue(VEMO_INFO_FILE, keys[i], value, sizeof value, 0);
      // A value too long for the 16-byte buffer is not fatal: got stays negative, so that entry
      // just adds nothing.
      if (got < 0 && VLIBCErrorCode() != VLIBC_ERR_BUFFER_TOO_SMALL) {
        vemo::Log(LOG_ERR, "%s:%d Failed to GetServicePort(), service = [%s]", kSource, __LINE__,
                  entry.service);
        return false;
      }
      // A missing key, or a value that is no port, adds nothing.
      present = present && got > 0 && vemo::service::ParsePort(value, &ports[i]);
    }
    const VEMO_SERVICE_CONF_PORT range = {0, 1, 3, ports[0], ports[1], nullptr};
    // VLIBPortRangeAdd orders the ends itself, so a low key above the high key still adds the span
    // between them.
    if (present && VLIBPortRangeAdd(system.get(), &range) < 0) {
      return false;
    }
  }
  // The asked ports are also put into a set, so both sides are sorted and merged as
  // VLIBPortRangeOverlap needs.
  for (const PortSpan& span : ports_) {
    const VEMO_SERVICE_CONF_PORT range = {0, 1, 3, span.first, span.last, nullptr};
    if (VLIBPortRangeAdd(asked.get(), &range) < 0) {
      return false;
    }
  }
  if (VLIBPortRangeOverlap(system.get(), asked.get(), overlap.get()) < 0) {
    return false;
  }
  if (overlap.get()->count > 0) {
    found_ = true;
    // Join merges these parts with any found by earlier sources.
    return conflicts_ == nullptr || VLIBPortRangeJoin(conflicts_, overlap.get()) >= 0;
  }
  return true;
}

// Reads both the IPv4 and the IPv6 table of a protocol. A table that cannot be opened is logged
// and skipped, and this does not fail the check.
void Check::SocketPorts(const char* const files[2], std::vector<bool>* in_use) const {
  for (int i = 0; i < 2; ++i) {
    const vemo::platform::Path path = vemo::platform::Path::Appliance(files[i]);
    vemo::platform::File file = vemo::platform::File::OpenStream(path, "r");
    if (!file) {
      vemo::Log(LOG_ERR, "%s:%d Fail to open [%s], errno=[%d/%m]", kSource, __LINE__, path.c_str(),
                errno);
      continue;
    }
    vemo::core::LineReader lines(file.Stream("r"));
    std::string_view line;
    while (lines.Next(&line)) {
      // "  12: 0100007F:1F90 00000000:0000 0A ...": the local port follows the address.
      unsigned int port = 0;
      // Skips the slot number and the hex address, then reads the hex local port: "0100007F:1F90"
      // gives 0x1F90 = 8080. The header line does not match and is ignored. The bound check keeps
      // the index inside the 65536-entry table.
      if (std::sscanf(line.data(), "%*d: %*64[0-9A-Fa-f]:%X", &port) == 1 && port <= 65535) {
        (*in_use)[port] = true;
      }
    }
  }
}

// Ports of open sockets and of the user web server's virtual hosts.
bool Check::InUse() {
  struct Protocol {
    const char* name;
    int mask;
    const char* files[2];
  };
  static const Protocol kProtocols[] = {
      {"tcp", VEMO_PROTO_TCP, {"/proc/net/tcp", "/proc/net/tcp6"}},
      {"udp", VEMO_PROTO_UDP, {"/proc/net/udp", "/proc/net/udp6"}},
  };
  struct VhostFile {
    const char* path;
    const char* own_names[2];  // skipped names whose virtual hosts these are
    std::vector<int> ports;
  };
  VhostFile vhosts[] = {
      {VEMO_VHOST_HTTP_FILE, {"http", "http_extra"}, {}},
      {VEMO_VHOST_HTTPS_FILE, {"https", nullptr}, {}},
  };
  // Virtual host ports are used only inside the loop over skipped names, so they are read only
  // when there are such names.
  if (!skip_.empty()) {
    for (VhostFile& vhost : vhosts) {
      int ports[kMaxVhostPorts];
      const int count = VEMOVHostPortGet(vhost.path, ports, kMaxVhostPorts);
      if (count < 0) {
        vemo::Log(LOG_ERR, "%s:%d VEMOVHostPortGet() failed!! file[%s]", kSource, __LINE__,
                  vhost.path);
        // A virtual host file that cannot be read fails the whole check.
        return false;
      }
      vhost.ports.assign(ports, ports + count);
    }
  }
  for (const Protocol& protocol : kProtocols) {
    if (!(protocols_ & protocol.mask)) {
      continue;
    }
    // A fresh table is built per protocol, so TCP sockets never mark UDP ports and the reverse.
    std::vector<bool> in_use(65536, false);
    SocketPorts(protocol.files, &in_use);
    for (const std::string& name : skip_) {
      for (const VhostFile& vhost : vhosts) {
        // A skipped name that owns a virtual host file frees that file's ports. For any other
        // skipped name, each of those ports is compared with the asked ports directly, for every
        // protocol checked.
        const bool own = name == vhost.own_names[0] ||
                         (vhost.own_names[1] != nullptr && name == vhost.own_names[1]);
        for (int port : vhost.ports) {
          if (own) {
            in_use[port] = false;
          } else if (!CompareList({{port, port}})) {
            return false;
          }
        }
      }
      // The skipped service's own ports are its to keep.
      const VEMO_FIREWALL_SERVICE* entry = VEMOFirewallServiceFind(Registry(), name.c_str());
      // The skipped service's registry ports are cleared only for the protocol being scanned.
      if (entry != nullptr && (entry->dstPorts.protocol & protocol.mask)) {
        for (int i = 0; i < entry->dstPorts.pPorts->nItem; ++i) {
          std::vector<PortSpan> spans;
          vemo::service::ParsePortList(VLIBCSzListGet(entry->dstPorts.pPorts, i), '-', false,
                                       &spans);
          for (const PortSpan& span : spans) {
            for (int port = span.first; port <= span.last; ++port) {
              in_use[port] = false;
            }
          }
        }
      }
    }
    // Each run of ports in use within an asked range is one conflict.
    for (const PortSpan& asked : ports_) {
      // Runs are cut at asked.last. For example, ports 80, 81 and 82 in use with asked 80-100 give
      // one report, 80-82.
      for (int port = asked.first; port <= asked.last; ++port) {
        if (!in_use[port]) {
          continue;
        }
        const int first = port;
        while (port < asked.last && in_use[port + 1]) {
          ++port;
        }
        if (!Report({first, port})) {
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

// Returns 1 when any source found a conflict, 0 when none did (and always 0 when `flags` selects
// no source), or -1 on bad input or a failing source. A NULL szSkip means no names are skipped.
int VEMOServiceIsPortConflict(const char* szSkip, const char* szPorts, const char* szProtocols,
                              int flags, VLIBPortRange* pConflicts) {
  std::vector<PortSpan> ports;
  // Asked ports use ':' ranges, with blanks around each part allowed.
  if (szPorts == nullptr || szProtocols == nullptr || flags < 0 ||
      !vemo::service::ParsePortList(szPorts, ':', true, &ports)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    vemo::Log(LOG_ERR, "%s:%d Bad Parameters!" VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  // Protocol words are lowercased and split on blanks and commas, and unknown words are ignored.
  // "TCP, udp" sets both bits; with neither, Firewall compares nothing and InUse reads no sockets.
  std::string protocol_text = szProtocols;
  for (char& c : protocol_text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const std::vector<std::string> protocol_words = vemo::service::SplitWords(protocol_text, " \t,");
  const int protocols = (Contains(protocol_words, "tcp") ? VEMO_PROTO_TCP : 0) |
                        (Contains(protocol_words, "udp") ? VEMO_PROTO_UDP : 0);
  Check check(std::move(ports), vemo::service::SplitWords(szSkip != nullptr ? szSkip : "", " \t,"),
              protocols, pConflicts);
  // Sources run in this order and stop at the first failure, so the conflicts a failed call leaves
  // in pConflicts come only from the sources before it.
  if (((flags & VEMO_PORT_SOURCE_ROUTER) && !check.Router()) ||
      ((flags & VEMO_PORT_SOURCE_FIREWALL) && !check.Firewall()) ||
      ((flags & VEMO_PORT_SOURCE_SYSTEM) && !check.System()) ||
      ((flags & VEMO_PORT_SOURCE_INUSE) && !check.InUse())) {
    return -1;
  }
  return check.found() ? 1 : 0;
}
