// Shell lines that name the work of a service step in its messages: the appliance's
// program (its stand-in in a simulated root) on appliance files, every path quoted as
// one shell word, as the command that does the same work would be written.
#ifndef VEMO_UPDATER_MIGRATION_SERVICES_SHELL_LINE_H_
#define VEMO_UPDATER_MIGRATION_SERVICES_SHELL_LINE_H_

#include <string>
#include <string_view>

namespace vemo::updater {

// The shell line running the appliance program `program` (an absolute path) followed
// by `arguments`, which the caller has quoted.
std::string ShellLine(std::string_view program, std::string_view arguments);

// The appliance path `path`, resolved, as one shell word.
std::string ShellPath(std::string_view path);

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_MIGRATION_SERVICES_SHELL_LINE_H_
