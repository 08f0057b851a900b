/*
 * Supplies the shared steps of the simulated-appliance tests. The constructor creates a
 * standard-model root and keeps the text of its .sim.conf. BuildResizingPatch writes three
 * generated images and builds a version 4.2-2100 patch from them. Simulate always rewrites
 * .sim.conf from that kept text, so each call replaces the lines added by the one before.
 * ParsedJson checks JSON output with Python.
 */
#include "appliance_fixture.h"

#include <utility>

#include "sim/appliance_root.h"
#include "sim/flash_layout.h"
#include "sim/patch_builder.h"

namespace vemo::testing {

std::string ParsedJson(const TempRoot& root, const std::string& json,
                       const std::string& expression) {
  // The file lies one level above the root, outside the simulated appliance.
  const std::string file = root.root() + "/../parsed.json";
  WriteHostFile(file, json);
  const RunResult parsed = root.Run(
      "/usr/bin/python3",
      {"-c", "import json, sys\ndata = json.load(open(sys.argv[1]))\nprint(" + expression + ")",
       file});
  EXPECT_EQ(parsed.exit_status, 0) << parsed.err << json;
  return parsed.out;
}

ApplianceTest::ApplianceTest() {
  sim::CreateRoot(root_.root(), sim::Model::kStandard);
  sim_conf_ = ReadHostFile(root_.Host("/.sim.conf"));
}

void ApplianceTest::BuildResizingPatch() {
  constexpr uint32_t kBlock = sim::kEraseBlock;
  sim::PatchSpec spec;
  spec.directory = patch_dir_;
  spec.major = 4;
  spec.minor = 2;
  spec.build = 2100;
  spec.updater = UPDATER_BINARY;
  const std::string images = root_.root() + "/../images/";
  const std::vector<std::pair<std::string, uint32_t>> kImages = {
      {"zImage", 26 * kBlock - 1000}, {"rd.bin", 40 * kBlock}, {"AllLib.tgz", 30 * kBlock}};
  for (const auto& [name, bytes] : kImages) {
    std::string image(bytes, '\0');
    for (uint32_t i = 0; i < bytes; ++i) {
      // Each byte is the name's first letter plus i mod 251, so the images differ from each other:
      // zImage begins 'z', 'z'+1 and so on.
      image[i] = static_cast<char>(name[0] + i % 251);
    }
    WriteHostFile(images + name, image);
    spec.images.emplace_back(name, images + name);
  }
  sim::BuildPatch(spec);
}

void ApplianceTest::Simulate(const std::string& lines) const {
  root_.Write("/.sim.conf", sim_conf_ + lines);
}

}  // namespace vemo::testing
