// The trimming rule of the configuration file formats, on a view: blanks (space, tab,
// carriage return, line feed) at both ends, then one pair of enclosing double quotes
// when what is left is longer than one character.
#ifndef VEMO_CORE_TRIM_SPACE_H_
#define VEMO_CORE_TRIM_SPACE_H_

#include <string_view>

namespace vemo::core {

std::string_view TrimSpace(std::string_view text);

}  // namespace vemo::core

#endif  // VEMO_CORE_TRIM_SPACE_H_
