/*
 * Text parsing and formatting for ports, port lists, protocol masks and word lists, built on the
 * blank trimming in text_field.h.
 */
#include "port_text.h"

#include <strings.h>

#include "text_field.h"

namespace vemo::service {
namespace {

bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  return text.size() == word.size() && strncasecmp(text.data(), word.data(), word.size()) == 0;
}

}  // namespace

bool ParsePort(std::string_view text, int* port) {
  // The length check comes before the value is built, so no input can overflow value.
  // "99999999999" is rejected by length and "99999" by the value check; signs and blanks are never
  // accepted.
  if (text.empty() || text.size() > 5) {
    return false;
  }
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    value = value * 10 + (c - '0');
  }
  if (value > 65535) {
    return false;
  }
  *port = value;
  return true;
}

bool ParsePortList(std::string_view text, char range_mark, bool trim,
                   std::vector<PortSpan>* spans) {
  // An empty text is one empty part and so returns false. Spans are appended after any already in
  // `spans`, and on failure the parts before the bad one stay appended.
  for (;;) {
    const size_t comma = text.find(',');
    std::string_view part = text.substr(0, comma);
    if (trim) {
      part = TrimBlanks(part);
    }
    // Only the first mark splits a part, so "1:2:3" fails when "2:3" is parsed as the second port.
    const size_t mark = part.find(range_mark);
    PortSpan span;
    if (mark == std::string_view::npos) {
      if (!ParsePort(part, &span.first)) {
        return false;
      }
      span.last = span.first;
    } else if (!ParsePort(part.substr(0, mark), &span.first) ||
               !ParsePort(part.substr(mark + 1), &span.last)) {
      return false;
    }
    if (span.first > span.last) {
      std::swap(span.first, span.last);
    }
    spans->push_back(span);
    if (comma == std::string_view::npos) {
      return true;
    }
    text.remove_prefix(comma + 1);
  }
}

int ParseProtocols(std::string_view text) {
  // Only outer blanks are trimmed, so "tcp , udp" gives 0.
  text = TrimBlanks(text);
  if (EqualsIgnoringCase(text, "tcp")) {
    return 1;
  }
  if (EqualsIgnoringCase(text, "udp")) {
    return 2;
  }
  if (EqualsIgnoringCase(text, "tcp,udp")) {
    return 3;
  }
  return 0;
}

std::string ProtocolNames(int mask) {
  static const char* const kNames[] = {"tcp", "udp"};
  std::string names;
  // Bits other than the lowest two are ignored.
  for (int bit = 0; bit < 2; ++bit) {
    if (mask & (1 << bit)) {
      if (!names.empty()) {
        names += ',';
      }
      names += kNames[bit];
    }
  }
  return names;
}

std::vector<std::string> SplitWords(std::string_view text, std::string_view separators) {
  std::vector<std::string> words;
  size_t start = 0;
  // Runs of separators yield no empty words: ",a,,b " with " ," gives {"a", "b"}.
  while ((start = text.find_first_not_of(separators, start)) != std::string_view::npos) {
    const size_t end = text.find_first_of(separators, start);
    // When no separator follows, npos takes the rest of the text.
    words.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    start = end;
  }
  return words;
}

}  // namespace vemo::service
