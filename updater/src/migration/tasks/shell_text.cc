/*
 * ShellWord returns ShellQuote's form at the first character outside the literal set.
 * DoubleQuotedText builds its copy one character at a time.
 */
#include "migration/tasks/shell_text.h"

#include <cctype>
#include <cstring>

#include "platform/env.h"

namespace vemo::updater {

std::string ShellWord(std::string_view text) {
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::strchr("@%+=:,./_-", c) == nullptr) {
      return platform::ShellQuote(text);
    }
  }
  // An empty text is quoted too, since bare it would vanish as a shell word.
  return text.empty() ? platform::ShellQuote(text) : std::string(text);
}

std::string DoubleQuotedText(std::string_view text) {
  std::string quoted;
  for (char c : text) {
    if (c == '\\' || c == '"' || c == '$' || c == '`') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted;
}

}  // namespace vemo::updater
