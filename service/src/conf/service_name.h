// The names of service sections: not empty, made of letters, digits, '-', '.' and '_'.
// Such a name is safe as a section header, a command-line word and a file name part.
#ifndef VEMO_SERVICE_SERVICE_NAME_H_
#define VEMO_SERVICE_SERVICE_NAME_H_

#include <cctype>
#include <string_view>

namespace vemo::service {

inline bool IsServiceName(std::string_view name) {
  if (name.empty()) {
    return false;
  }
  for (unsigned char c : name) {
    if (!std::isalnum(c) && c != '-' && c != '.' && c != '_') {
      return false;
    }
  }
  return true;
}

}  // namespace vemo::service

#endif  // VEMO_SERVICE_SERVICE_NAME_H_
