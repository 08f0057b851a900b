/*
 * Runs the vemosim binary on a temporary root and writes pseudo-random image files into a
 * directory beside that root, next to the patch directory.
 */
#include "tool_fixture.h"

#include <random>

namespace vemo::testing {

ToolTest::ToolTest()
    : patch_dir_(root_.root() + "/../patch"), images_dir_(root_.root() + "/../images") {}

RunResult ToolTest::Sim(const std::vector<std::string>& args) const {
  return root_.Run(VEMOSIM_BINARY, args);
}

void ToolTest::Create(const std::string& model) const {
  RunResult result = Sim({"create", root_.root(), model});
  ASSERT_EQ(result.exit_status, 0) << result.err;
}

std::string ToolTest::Image(const std::string& name, size_t bytes) const {
  // Seeding with the byte count makes an image's content depend only on its length, so two images
  // of equal size are identical.
  std::mt19937 random(static_cast<unsigned>(bytes));
  std::string contents(bytes, '\0');
  for (char& c : contents) {
    c = static_cast<char>(random() & 0xFF);
  }
  const std::string path = images_dir_ + "/" + name;
  WriteHostFile(path, contents);
  return path;
}

}  // namespace vemo::testing
