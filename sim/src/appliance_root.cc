#include "sim/appliance_root.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/files.h"

namespace vemo::sim {
namespace {

// The stand-ins find the root as their own path without its last two components.
constexpr char kMount[] = R"(#!/bin/sh
# mount stand-in: records the mount in the root's /proc/mounts.
root=${0%/*/*}
dev=${1#"$root"}
dir=${2#"$root"}
echo "$dev $dir ext4 rw,relatime 0 0" >> "$root/proc/mounts"
)";

constexpr char kUmount[] = R"(#!/bin/sh
# umount stand-in: "umount -f DIR" drops DIR's lines from the root's /proc/mounts.
root=${0%/*/*}
dir=${2#"$root"}
grep -v " $dir " "$root/proc/mounts" > "$root/proc/mounts.new"
mv "$root/proc/mounts.new" "$root/proc/mounts"
)";

// The system disk: partition 1 (the system partition) of 2.4 GB, swap, and the rest.
constexpr char kSfdisk[] = R"(#!/bin/sh
# sfdisk stand-in: "sfdisk -l -uS -NN /dev/DISK" prints the line of partition N.
case "$3 ${4##*/}" in
  "-N1 hda"|"-N1 sda") echo "/dev/${4##*/}1 256 4980735 4980480 83 Linux" ;;
  "-N2 hda"|"-N2 sda") echo "/dev/${4##*/}2 4980736 9175039 4194304 82 Linux swap" ;;
  "-N3 hda"|"-N3 sda") echo "/dev/${4##*/}3 9175040 3907029167 3897854128 fd Linux raid" ;;
esac
exit 0
)";

std::string VersionText(int major, int minor, int build) {
  // For (4, 1, 2000) this gives majorversion="4", minorversion="1", buildphase="1" and
  // buildnumber="2000", one per line.
  return "majorversion=\"" + std::to_string(major) + "\"\nminorversion=\"" + std::to_string(minor) +
         "\"\nbuildphase=\"1\"\nbuildnumber=\"" + std::to_string(build) + "\"\n";
}

}  // namespace

std::vector<FlashPartition> StandardFlash() {
  // Each entry is name, first erase block, block count and data length. The blocks run from 0 to
  // 127 without gaps or overlaps (4+24+48+40+2+8+1+1 = 128).
  return {
      {"RedBoot", 0, 4, 0x30000},         {"zImage", 4, 24, 0x160000},
      {"rd.gz", 28, 48, 0x280000},        {"AllLib.tgz", 76, 40, 0x240000},
      {"vendor", 116, 2, 0x1000},         {"vemocfg", 118, 8, 0x20000},
      {"RedBoot Config", 126, 1, 0x1000}, {"FIS Directory", 127, 1, kEraseBlock},
  };
}

std::vector<FlashPartition> JuniorFlash() {
  // Again the blocks run from 0 to 127 without gaps (4+24+92+6+1+1 = 128).
  return {
      {"RedBoot", 0, 4, 0x30000},         {"zImage", 4, 24, 0x160000},
      {"rd.gz", 28, 92, 0x500000},        {"vendor", 120, 6, 0x1000},
      {"RedBoot Config", 126, 1, 0x1000}, {"FIS Directory", 127, 1, kEraseBlock},
  };
}

std::string InstalledImage(const FlashPartition& partition) {
  // The whole partition starts as 0xff bytes, like erased flash. Only the first data_length bytes
  // are then written, the label "NAME MAJOR.MINOR-BUILD\n" first and generated bytes after it.
  std::string bytes(size_t{partition.blocks} * kEraseBlock, '\xff');
  std::string label = partition.name + " " + std::to_string(kInstalledMajor) + "." +
                      std::to_string(kInstalledMinor) + "-" + std::to_string(kInstalledBuild) +
                      "\n";
  uint32_t state = 2463534242u;
  // Seeded from the name, so each partition gets its own bytes, the same on every run.
  for (char c : partition.name) {
    state = state * 31 + static_cast<unsigned char>(c);
  }
  // A data_length larger than the partition is cut at the partition's size.
  for (uint32_t i = 0; i < partition.data_length && i < bytes.size(); ++i) {
    // A xorshift step. It also runs at label positions, so each filler byte depends only on the
    // name and its position.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    bytes[i] = i < label.size() ? label[i] : static_cast<char>(state & 0xFF);
  }
  return bytes;
}

void CreateRoot(const std::string& root, Model model) {
  struct stat st;
  if (platform::StatFile(platform::Path::Host(root), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) {
      throw std::invalid_argument(root + " exists and is not a directory");
    }
    if (!platform::IsEmptyDirectory(platform::Path::Host(root))) {
      throw std::invalid_argument(root + " exists and is not empty");
    }
  }
  const bool junior = model == Model::kJunior;
  // Every partition gets InstalledImage. WriteFlash replaces the FIS Directory's bytes with the
  // records itself.
  WriteFlash(root, junior ? JuniorFlash() : StandardFlash(), kEraseBlock,
             [](size_t, const FlashPartition& p) { return InstalledImage(p); });

  const std::string unique = junior ? kJuniorUnique : kStandardUnique;
  const std::string info = "unique=\"" + unique + "\"\nsupportraid=\"no\"\n";
  WriteFile(root + "/etc.defaults/vemoinfo.conf", info);
  WriteFile(root + "/etc/vemoinfo.conf", info);
  const std::string version = VersionText(kInstalledMajor, kInstalledMinor, kInstalledBuild);
  WriteFile(root + "/etc.defaults/VERSION", version);
  WriteFile(root + "/etc/VERSION", version);
  WriteFile(root + "/proc/sys/kernel/vemo_hw_version", junior ? "VS-110-j\n" : "VS-410\n");
  WriteFile(root + "/proc/mounts",
            "/dev/md0 / ext4 rw,relatime 0 0\n/dev/md2 /volume1 ext4 rw,relatime 0 0\n");
  WriteFile(root + "/bin/mount", kMount, 0755);
  WriteFile(root + "/bin/umount", kUmount, 0755);
  WriteFile(root + "/sbin/sfdisk", kSfdisk, 0755);
  // /volume1 starts with 8589934592 bytes (8 GiB) free.
  WriteFile(root + "/.sim.conf", "free./volume1=8589934592\n");
  // These folders hold no file yet, so WriteFile's creation of parent folders does not make them.
  for (const char* dir : {"/initrd", "/volume1", "/tmp", "/var/log", "/tmpRoot"}) {
    if (platform::MakeDirectories(platform::Path::Host(root + dir)) != 0) {
      throw std::runtime_error("cannot make the directory " + root + dir + ": " +
                               std::strerror(errno));
    }
  }
}

}  // namespace vemo::sim
