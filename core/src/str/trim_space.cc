/*
 * Applies the trimming rule to a view without copying, so the result points into the input.
 */
#include "str/trim_space.h"

namespace vemo::core {

std::string_view TrimSpace(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n";
  const size_t begin = text.find_first_not_of(kBlank);
  if (begin == std::string_view::npos) {
    return text.substr(0, 0);
  }
  text = text.substr(begin, text.find_last_not_of(kBlank) - begin + 1);
  // For example, ' "a b" ' gives 'a b', a lone '"' stays, and '"" ' gives an empty view.
  if (text.size() > 1 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  return text;
}

}  // namespace vemo::core
