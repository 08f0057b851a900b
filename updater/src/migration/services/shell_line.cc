/*
 * ShellLine quotes the current environment's resolution of a program and appends the arguments the
 * caller has quoted. ShellPath quotes a resolved appliance path.
 */
#include "migration/services/shell_line.h"

#include "platform/env.h"
#include "platform/path.h"

namespace vemo::updater {

std::string ShellLine(std::string_view program, std::string_view arguments) {
  return platform::ShellQuote(platform::Env::Current()->Program(program)) + " " +
         std::string(arguments);
}

std::string ShellPath(std::string_view path) {
  return platform::ShellQuote(platform::Path::Appliance(path).str());
}

}  // namespace vemo::updater
