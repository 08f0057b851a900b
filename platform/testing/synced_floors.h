// The floors the benchmarks measure durable changes against: the least a change that
// must survive a power cut can do, through the platform layer on host paths.
#ifndef VEMO_PLATFORM_TESTING_SYNCED_FLOORS_H_
#define VEMO_PLATFORM_TESTING_SYNCED_FLOORS_H_

#include <string>
#include <string_view>

namespace vemo::testing {

// Appends `text` to the existing file `host_path` and syncs it. false when a call failed.
bool AppendSynced(const std::string& host_path, std::string_view text);

// Replaces `host_path` with `content` (mode 0644): a temporary file beside it, synced and
// renamed over it, then its folder synced. false when a call failed.
bool RewriteSynced(const std::string& host_path, std::string_view content);

}  // namespace vemo::testing

#endif  // VEMO_PLATFORM_TESTING_SYNCED_FLOORS_H_
