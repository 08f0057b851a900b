/*
 * Builds a shell command from the quoted ps path, the options and a redirect of stderr into
 * stdout, then runs it through the platform's Popen and collects each line without its line break.
 */
#include "proc/ps_listing.h"

#include <string_view>

#include "core/line_reader.h"
#include "platform/env.h"
#include "platform/handles.h"

namespace vemo::core {

bool ReadPsListing(const char* options, std::vector<std::string>* lines) {
  platform::Env* env = platform::Env::Current();
  const std::string command =
      platform::ShellQuote(env->Program("/bin/ps")) + " " + options + " 2>&1";
  platform::UniquePipe ps(env->Popen(command));
  if (!ps) {
    return false;
  }
  LineReader reader(ps.get());
  std::string_view line;
  while (reader.Next(&line)) {
    lines->emplace_back(WithoutLineBreak(line));
  }
  // Lines read before a failure stay in `lines`.
  return !reader.failed();
}

}  // namespace vemo::core
