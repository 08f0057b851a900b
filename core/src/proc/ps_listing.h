// The appliance's process listing: the lines of "/bin/ps", one process per line with
// its pid as the first number and its command line somewhere on the line.
#ifndef VEMO_CORE_PS_LISTING_H_
#define VEMO_CORE_PS_LISTING_H_

#include <string>
#include <vector>

namespace vemo::core {

// Runs the appliance's ps with `options` and returns its output and error lines
// without their newlines in `lines`. False when the listing cannot be run or read.
bool ReadPsListing(const char* options, std::vector<std::string>* lines);

}  // namespace vemo::core

#endif  // VEMO_CORE_PS_LISTING_H_
