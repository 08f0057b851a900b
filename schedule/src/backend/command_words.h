// The words of a task's command when the shell would do nothing with it but split it into
// words: one program with its arguments, which can then run without the shell.
#ifndef VEMO_SCHEDULE_BACKEND_COMMAND_WORDS_H_
#define VEMO_SCHEDULE_BACKEND_COMMAND_WORDS_H_

#include <string>
#include <string_view>
#include <vector>

namespace vemo::schedule {

// Splits `command` at blanks and tabs, taking quotes and backslashes as the shell does, into
// *words. False when the shell would do more: an operator, redirection or subshell
// ("|&;<>()"), an expansion ("$", "`", "*?[", "~" or "#" at the start of a word), a line
// break, an unterminated quote, or a variable assignment in front of the program.
bool CommandWords(std::string_view command, std::vector<std::string>* words);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_BACKEND_COMMAND_WORDS_H_
