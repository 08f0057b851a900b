// Values from configuration files placed into the shell commands of scheduled tasks, so
// that whatever they hold they stand as data: the usual values come out as they are.
#ifndef VEMO_UPDATER_MIGRATION_TASKS_SHELL_TEXT_H_
#define VEMO_UPDATER_MIGRATION_TASKS_SHELL_TEXT_H_

#include <string>
#include <string_view>

namespace vemo::updater {

// `text` as one shell word: as it stands when every character is one the shell takes
// literally (letters, digits and "@%+=:,./_-"), else single-quoted.
std::string ShellWord(std::string_view text);

// `text` for a place between double quotes: every '\', '"', '$' and '`' gets a backslash.
std::string DoubleQuotedText(std::string_view text);

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_MIGRATION_TASKS_SHELL_TEXT_H_
