// Benchmark support: the plain counterpart of reading a sectioned file, a std::getline
// parse into one map of entries per section, for the benchmarks that compare a reader of
// the library with it.
#ifndef VEMO_TESTING_GETLINE_SECTIONS_H_
#define VEMO_TESTING_GETLINE_SECTIONS_H_

#include <fstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vemo::testing {

using GetlineEntries = std::unordered_map<std::string, std::string>;
using GetlineSections = std::vector<std::pair<std::string, GetlineEntries>>;

// Reads the host file `path`: a line starting with '[' opens a section named by what
// follows up to its ']', a line with '=' is an entry of the open section.
inline GetlineSections GetlineParse(const std::string& path) {
  std::ifstream in(path);
  GetlineSections sections;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') {
      sections.emplace_back(line.substr(1, line.find(']') - 1), GetlineEntries());
    } else if (const size_t equals = line.find('=');
               equals != std::string::npos && !sections.empty()) {
      sections.back().second[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return sections;
}

}  // namespace vemo::testing

#endif  // VEMO_TESTING_GETLINE_SECTIONS_H_
