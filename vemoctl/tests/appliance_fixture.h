// Test support of the vemoctl tests that need a whole simulated appliance: a standard
// model's root with a resizing patch in "/volume1/upd@te", the updater run from it, and
// vemoctl run in the root.
#ifndef VEMO_VEMOCTL_TESTS_APPLIANCE_FIXTURE_H_
#define VEMO_VEMOCTL_TESTS_APPLIANCE_FIXTURE_H_

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_root.h"

namespace vemo::testing {

// Parses `json` with Python's standard JSON parser and prints the Python expression
// `expression` of the parsed value `data` (e.g. "data['state']"); the printed text, or
// a failed expectation when the JSON does not parse.
std::string ParsedJson(const TempRoot& root, const std::string& json,
                       const std::string& expression);

class ApplianceTest : public ::testing::Test {
 protected:
  ApplianceTest();

  RunResult Vemoctl(const std::vector<std::string>& args) const {
    return root_.Run(VEMOCTL_BINARY, args);
  }

  // Builds the patch in "/volume1/upd@te": a kernel two erase blocks larger than its
  // partition, the ramdisk and the library image.
  void BuildResizingPatch();

  // Runs the patch's updater with `args`.
  RunResult RunUpdater(const std::vector<std::string>& args = {}) const {
    return root_.Run(patch_dir_ + "/updater", args);
  }

  // Appends simulation settings to the root's ".sim.conf", or puts back the one the root
  // was created with when `lines` is empty.
  void Simulate(const std::string& lines) const;

  TempRoot root_;
  const std::string patch_dir_ = root_.Host("/volume1/upd@te");
  std::string sim_conf_;
};

}  // namespace vemo::testing

#endif  // VEMO_VEMOCTL_TESTS_APPLIANCE_FIXTURE_H_
