// Builds an upgrade patch directory for the simulated appliance: the flash images, the
// VERSION record with the unpacked sizes of the archives, the system archive "hda1.tgz"
// (a tar stream compressed with the host's xz, as the update unpacks it), the package
// directory "packages", the index database archive "indexdb.tgz" and the `updater`
// program when one is given.
#ifndef VEMO_SIM_PATCH_BUILDER_H_
#define VEMO_SIM_PATCH_BUILDER_H_

#include <string>
#include <utility>
#include <vector>

#include "sim/appliance_root.h"

namespace vemo::sim {

struct PatchSpec {
  std::string directory;  // host directory of the patch, created (must not hold a patch)
  Model model = Model::kStandard;
  int major = 0;
  int minor = 0;
  int build = 0;
  // Image file name in the patch (one of the model's, e.g. "zImage") and host source.
  std::vector<std::pair<std::string, std::string>> images;
  std::string updater;  // host path of the updater program; "" for none
};

// Parses "MAJOR.MINOR.BUILD" into the version fields of `spec`; false when it is not
// three numbers.
bool ParseVersion(const std::string& text, PatchSpec* spec);

// The image file names of the model's flash partitions, in table order.
std::vector<std::string> ImageFileNames(Model model);

// Builds the patch. Throws std::invalid_argument for bad input (a directory that holds
// a patch, an unknown image name, a source that is missing or not a regular file) and
// std::runtime_error when building fails (a failing tar or xz).
void BuildPatch(const PatchSpec& spec);

}  // namespace vemo::sim

#endif  // VEMO_SIM_PATCH_BUILDER_H_
