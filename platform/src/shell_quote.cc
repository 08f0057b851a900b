#include "platform/env.h"

namespace vemo::platform {

std::string ShellQuote(std::string_view text) {
  // Inside single quotes every character but the quote itself is literal; a quote is
  // closed, escaped and reopened.
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

}  // namespace vemo::platform
