/*
 * Parses the key=value settings file into a map and answers fault questions from it. Load trims
 * each key and value and strips one pair of quotes. SimFaults::Next counts each op.device call and
 * asks ListHolds whether that call's number is in the matching fault list.
 */
#include "sim_settings.h"

#include <cstdlib>
#include <fstream>

namespace vemo::platform {
namespace {

std::string Trim(const std::string& text) {
  const char* const kBlank = " \t\r\n";
  size_t begin = text.find_first_not_of(kBlank);
  if (begin == std::string::npos) {
    return "";
  }
  size_t end = text.find_last_not_of(kBlank);
  return text.substr(begin, end - begin + 1);
}

std::string Unquote(std::string text) {
  // A lone quote character (size 1) is kept as it is.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

}  // namespace

bool ListHolds(const std::string& list, int n) {
  size_t begin = 0;
  while (begin <= list.size()) {
    size_t comma = list.find(',', begin);
    // With no comma the length is npos, taking the rest: "2,3" yields "2", then "3".
    std::string item = list.substr(begin, comma == std::string::npos ? comma : comma - begin);
    if (std::atoi(item.c_str()) == n) {
      return true;
    }
    if (comma == std::string::npos) {
      break;
    }
    begin = comma + 1;
  }
  return false;
}

SimSettings SimSettings::Load(const std::string& path) {
  SimSettings settings;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    size_t equals = line.find('=');
    if (equals == std::string::npos) {
      continue;
    }
    std::string key = Trim(line.substr(0, equals));
    if (!key.empty()) {
      // emplace leaves an existing key untouched, so the first definition of a key wins.
      settings.values_.emplace(key, Unquote(Trim(line.substr(equals + 1))));
    }
  }
  return settings;
}

std::optional<std::string> SimSettings::Get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) {
    return std::nullopt;
  }
  return it->second;
}

bool SimFaults::Next(const std::string& op, const std::string& device) {
  const std::string key = op + "." + device;
  // Counted before the lookup, so the first call is 1; "fault.erase.mtd1=2" fails only the second
  // call.
  int call = ++calls_[key];
  std::optional<std::string> list = settings_->Get("fault." + key);
  return list && ListHolds(*list, call);
}

}  // namespace vemo::platform
