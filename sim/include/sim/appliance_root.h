// A simulated appliance root for a development machine: the flash of a standard or a
// junior model, the installed system's version records and model key, "/initrd" (an
// installed system), a data volume "/volume1" in "/proc/mounts", a system disk, and
// stand-ins of the appliance tools that the update runs (mount, umount, sfdisk).
#ifndef VEMO_SIM_APPLIANCE_ROOT_H_
#define VEMO_SIM_APPLIANCE_ROOT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "sim/flash_layout.h"

namespace vemo::sim {

enum class Model { kStandard, kJunior };

// Erase block of the simulated flash: 64 KiB, 128 blocks (8 MiB) in all.
constexpr uint32_t kEraseBlock = 0x10000;

// The model keys ("unique") of the simulated models and the installed system's version.
constexpr char kStandardUnique[] = "VS-410";
constexpr char kJuniorUnique[] = "VS-110_junior";
constexpr int kInstalledMajor = 4;
constexpr int kInstalledMinor = 1;
constexpr int kInstalledBuild = 2000;

// The flash layouts, in the order of the model's devices ("/dev/mtd0" first).
std::vector<FlashPartition> StandardFlash();
std::vector<FlashPartition> JuniorFlash();

// The installed image of a partition: its data length of recognisable bytes, then
// erased flash up to the partition's size.
std::string InstalledImage(const FlashPartition& partition);

// Creates the root at the host directory `root`, which must not exist or be empty.
// Throws std::invalid_argument for a root that holds files or is not a directory, and
// std::runtime_error when a file cannot be written.
void CreateRoot(const std::string& root, Model model);

}  // namespace vemo::sim

#endif  // VEMO_SIM_APPLIANCE_ROOT_H_
