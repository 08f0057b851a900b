// The text forms of ports shared by the definition files, the port-range sets, the
// conflict check and the firewall registry: a port is all digits and below 65536, a list
// separates ports and ranges with commas, a range joins its ends with a mark (':' in
// port texts, '-' in the registry and the router's rules).
#ifndef VEMO_SERVICE_PORT_TEXT_H_
#define VEMO_SERVICE_PORT_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

namespace vemo::service {

// A closed range of ports, first <= last.
struct PortSpan {
  int first;
  int last;
};

// Parses a port: one to five digits, below 65536. False otherwise.
bool ParsePort(std::string_view text, int* port);

// Parses a comma-separated list of ports and ranges joined by `range_mark` into
// `spans` (a range written backwards is swapped), in text order. With `trim`, blanks
// around each part are dropped. False on an empty or malformed part.
bool ParsePortList(std::string_view text, char range_mark, bool trim, std::vector<PortSpan>* spans);

// The protocol mask of "tcp", "udp" or "tcp,udp" (ignoring case and surrounding
// blanks), 0 for anything else.
int ParseProtocols(std::string_view text);

// The protocol names of a mask in table order: "tcp", "udp" or "tcp,udp".
std::string ProtocolNames(int mask);

// Whether two ranges share a port.
inline bool Overlaps(const PortSpan& a, const PortSpan& b) {
  return a.first <= b.last && b.first <= a.last;
}

// The parts of `text` between the separator characters `separators`, empty ones
// dropped.
std::vector<std::string> SplitWords(std::string_view text, std::string_view separators);

}  // namespace vemo::service

#endif  // VEMO_SERVICE_PORT_TEXT_H_
