#include "backend/command_words.h"

#include <cstring>

namespace vemo::schedule {
namespace {

// Characters that, unquoted, make the shell do more than split words.
constexpr char kShellSpecial[] = "|&;<>()$`*?[";

// Appends the double-quoted text that starts after the quote at `command[*i]`, leaving *i
// on the closing quote. False for an expansion or a missing closing quote.
bool DoubleQuoted(std::string_view command, size_t* i, std::string* word) {
  for (size_t j = *i + 1; j < command.size(); ++j) {
    const char c = command[j];
    if (c == '"') {
      *i = j;
      return true;
    }
    if (c == '$' || c == '`') {
      return false;
    }
    // Within double quotes a backslash only escapes these.
    if (c == '\\' && j + 1 < command.size() && std::strchr("$`\"\\", command[j + 1]) != nullptr) {
      ++j;
    }
    *word += command[j];
  }
  return false;
}

}  // namespace

bool CommandWords(std::string_view command, std::vector<std::string>* words) {
  words->clear();
  if (command.find('\n') != std::string_view::npos) {
    return false;
  }
  std::string word;
  bool in_word = false;
  for (size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (c == ' ' || c == '\t') {
      if (in_word) {
        words->push_back(word);
        word.clear();
        in_word = false;
      }
      continue;
    }
    if (!in_word && (c == '#' || c == '~')) {
      return false;
    }
    in_word = true;
    if (c == '\'') {
      const size_t end = command.find('\'', i + 1);
      if (end == std::string_view::npos) {
        return false;
      }
      word += command.substr(i + 1, end - i - 1);
      i = end;
    } else if (c == '"') {
      if (!DoubleQuoted(command, &i, &word)) {
        return false;
      }
    } else if (c == '\\') {
      if (i + 1 == command.size()) {
        return false;
      }
      word += command[++i];
    } else if (std::strchr(kShellSpecial, c) != nullptr) {
      return false;
    } else {
      word += c;
    }
  }
  if (in_word) {
    words->push_back(word);
  }
  return words->empty() || (*words)[0].find('=') == std::string::npos;
}

}  // namespace vemo::schedule
