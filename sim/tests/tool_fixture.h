// The simulated appliance tool run in a temporary root, and a patch directory beside it.
#ifndef VEMO_SIM_TESTS_TOOL_FIXTURE_H_
#define VEMO_SIM_TESTS_TOOL_FIXTURE_H_

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/appliance_root.h"
#include "test_root.h"

namespace vemo::testing {

class ToolTest : public ::testing::Test {
 protected:
  ToolTest();

  // Runs vemosim with the arguments.
  RunResult Sim(const std::vector<std::string>& args) const;
  // Runs "vemosim create ROOT [model]" and expects it to succeed.
  void Create(const std::string& model = "standard") const;
  // Writes an image file of `bytes` pseudo-random bytes into the images directory;
  // returns its host path.
  std::string Image(const std::string& name, size_t bytes) const;

  TempRoot root_;
  std::string patch_dir_;   // beside the root, not yet created
  std::string images_dir_;  // beside the root
};

}  // namespace vemo::testing

#endif  // VEMO_SIM_TESTS_TOOL_FIXTURE_H_
