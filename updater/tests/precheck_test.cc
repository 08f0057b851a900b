// The pre-check and its measurements of partitions, volumes and mounts.
#include "updater/precheck.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/sz_list.h"
#include "driver_fixture.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// 2^30 bytes; used both as the one-GiB free space of the passing cases and to size the 6 GiB
// sparse device.
constexpr long long kGiB = 1LL << 30;

class PrecheckTest : public DriverTest {};

TEST_F(PrecheckTest, PartitionGeometryFromSfdisk) {
  const struct {
    std::string line;  // "" : sfdisk prints nothing
    int64_t size;
    uint64_t start;
    unsigned int type;
  } kCases[] = {
      {"/dev/hda1 63 530144 530082 83 Linux\n", 530082, 63, 0x83},
      {"/dev/hda1\t\t2048  4000  1953  fd\tLinux raid autodetect\n", 1953, 2048, 0xfd},
      {"", -1, 0, 0},
      {"/dev/hda1 63 530144\n", -1, 0, 0},
      {"/dev/hda1 63 530144 530082 83\n", -1, 0, 0},
  };
  Start();
  for (const auto& c : kCases) {
    if (c.line.empty()) {
      std::filesystem::remove(root_.Host("/sfdisk/hda1"));
    } else {
      root_.Write("/sfdisk/hda1", c.line);
    }
    // The disk may be named as a device path or by its bare name; both must give the same answer.
    for (const char* disk : {"/dev/hda", "hda"}) {
      // Reset before each call so the check also shows that a failed parse leaves start and type
      // at 0.
      uint64_t start = 0;
      unsigned int type = 0;
      EXPECT_EQ(VEMOPartitionGeometryGet(1, disk, &start, &type), c.size) << c.line;
      EXPECT_EQ(start, c.start) << c.line;
      EXPECT_EQ(type, c.type) << c.line;
    }
  }
  uint64_t start = 0;
  unsigned int type = 0;
  // Partition number 0 and a null disk are both rejected with -1.
  EXPECT_EQ(VEMOPartitionGeometryGet(0, "hda", &start, &type), -1);
  EXPECT_EQ(VEMOPartitionGeometryGet(1, nullptr, &start, &type), -1);
}

// Partition 1 of 530082 sectors or fewer, with partition 3 starting at sector 1333332 or later,
// makes 361431 KB available, whatever partition 1's own size. Partition 3 one sector earlier logs
// "not resizeable" and falls back to partition 1's own size: 530082 / 2 = 265041 KB. A larger
// partition 1 (530083 sectors, also 265041 KB) falls back without a message, and with no partition
// 3 the config read fails.
TEST_F(PrecheckTest, SystemPartitionSpaceWithoutRaid) {
  const struct {
    long long p1_sectors;
    long long p3_start;  // 0: no partition 3
    int64_t available_kb;
    std::string message;
  } kCases[] = {
      {530082, 1333332, 361431, ""},
      {273042, 1400000, 361431, ""},
      {530082, 1333331, 265041, "System Partition is not resizeable. (1333331)"},
      {530083, 1400000, 265041, ""},
      {273042, 0, 136521, "RCPartitionConfigs(/dev/hda3) failed"},
  };
  Start();
  for (const auto& c : kCases) {
    std::filesystem::remove(root_.syslog_file());
    std::filesystem::remove(root_.Host("/sfdisk/hda3"));
    WritePartition(1, 63, c.p1_sectors);
    if (c.p3_start != 0) {
      WritePartition(3, static_cast<unsigned long long>(c.p3_start), 1000);
    }
    // A 10240 KB reserve is added to the need: 361431 - 10240 = 351191 passes, while 351192 fails
    // and logs "361431 < 361432".
    EXPECT_EQ(UPDTCheckSysPartSpace(c.available_kb - 10240), 1) << c.p1_sectors;
    EXPECT_EQ(UPDTCheckSysPartSpace(c.available_kb - 10239), 0) << c.p1_sectors;
    EXPECT_THAT(Log(),
                HasSubstr("System Partition is not sufficient. (" + std::to_string(c.available_kb) +
                          " < " + std::to_string(c.available_kb + 1) + ")"));
    if (!c.message.empty()) {
      EXPECT_THAT(Log(), HasSubstr("updater:N " + c.message + "\n"));
    }
  }
  // Adding the reserve to INT64_MAX must not wrap to a small sum that would pass.
  EXPECT_EQ(UPDTCheckSysPartSpace(INT64_MAX), 0) << "a huge size does not wrap";
  std::filesystem::remove(root_.Host("/sfdisk/hda1"));
  // Without partition 1's geometry, even a need of 0 fails.
  EXPECT_EQ(UPDTCheckSysPartSpace(0), 0);
  EXPECT_THAT(Log(), HasSubstr("updater:N RCPartitionConfigs(/dev/hda1) failed\n"));
  char device[32];
  // Without RAID support the system partition is "/dev/sda1"; a buffer length of 0 gives -1 and a
  // log line.
  EXPECT_EQ(VEMOSysPartitionPathGet(device, sizeof device), 0);
  EXPECT_STREQ(device, "/dev/sda1");
  EXPECT_EQ(VEMOSysPartitionPathGet(device, 0), -1);
  EXPECT_THAT(
      Log(),
      HasSubstr("updater:N out put szDevPath can not be NULL and path length can't be zero"));
}

// The RAID capability is asked once per process: each case runs in a new process (the
// death test style that runs the test program anew), which exits with 0 when the case
// holds.
TEST_F(PrecheckTest, SystemPartitionSpaceOnRaid) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // supportraid="yes" makes "/dev/md0" the system partition.
  root_.Write("/etc.defaults/vemoinfo.conf", "unique=\"VS-100\"\nsupportraid=\"yes\"\n");
  // 20 MiB + 1023 bytes: the size in KB is truncated to 20480, so a need of 10240 (10240 + 10240 =
  // 20480) passes and 10241 fails.
  root_.Write("/dev/md0", std::string(20 * 1024 * 1024 + 1023, '\0'));
  // Paired with the lambda's third size check, UPDTCheckSysPartSpace(0), which must fail with
  // "Failed to open [/dev/md0]".
  root_.Write("/.sim.conf", "fault.open.md0=3\n");
  Start();
  auto holds = [this] {
    char device[32];
    return VEMOSysPartitionPathGet(device, sizeof device) == 0 &&
           std::string(device) == "/dev/md0" && UPDTCheckSysPartSpace(10240) == 1 &&
           UPDTCheckSysPartSpace(10241) == 0 &&
           Log().find("updater:N System Partition is not sufficient. (20480 < 20481)") !=
               std::string::npos &&
           UPDTCheckSysPartSpace(0) == 0 &&
           Log().find("updater:N Failed to open [/dev/md0]") != std::string::npos;
  };
  // The child exits with 0 only when every condition holds; the empty pattern accepts any stderr.
  EXPECT_EXIT(std::exit(holds() ? 0 : 1), ::testing::ExitedWithCode(0), "");
  // A device of 6 GiB (a sparse file): its size is read whole, on 32-bit builds too.
  std::filesystem::resize_file(root_.Host("/dev/md0"), 6 * kGiB);
  // 6 GiB is 6291456 KB, so 6281216 KB passes and one KB more fails.
  auto large = [] {
    return UPDTCheckSysPartSpace(6 * kGiB / 1024 - 10240) == 1 &&
           UPDTCheckSysPartSpace(6 * kGiB / 1024 - 10239) == 0;
  };
  EXPECT_EXIT(std::exit(large() ? 0 : 1), ::testing::ExitedWithCode(0), "");
  std::filesystem::remove(root_.Host("/dev/md0"));
  // A directory in place of the device still opens, but the BLKGETSIZE64 size query on it fails,
  // and the check with it.
  root_.MakeDir("/dev/md0");
  auto ioctl_fails = [this] {
    return UPDTCheckSysPartSpace(0) == 0 &&
           Log().find("updater:N Failed to ioctl get size [BLKGETSIZE64]") != std::string::npos;
  };
  EXPECT_EXIT(std::exit(ioctl_fails() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// A path of /volume, /volumeX, /volumeUSB or /volumeSATA followed by digits (and optionally '/'
// and more) gives 1 with the kind and number. A missing number, trailing letters or another prefix
// gives 0 and leaves both outputs at 0. Note the argument order: number, then kind.
TEST_F(PrecheckTest, VolumePaths) {
  const struct {
    const char* path;
    int result;
    int kind;
    int number;
  } kCases[] = {
      {"/volume1", 1, VEMO_VOLUME_INTERNAL, 1},
      {"/volume12/share", 1, VEMO_VOLUME_INTERNAL, 12},
      {"/volumeX3", 1, VEMO_VOLUME_X, 3},
      {"/volumeUSB2/usbshare", 1, VEMO_VOLUME_USB, 2},
      {"/volumeSATA1", 1, VEMO_VOLUME_SATA, 1},
      {"/volume", 0, 0, 0},
      {"/volume1a", 0, 0, 0},
      {"/volumeXa", 0, 0, 0},
      {"/volumes", 0, 0, 0},
      {"/tmp", 0, 0, 0},
  };
  Start();
  for (const auto& c : kCases) {
    int kind = 0;
    int number = 0;
    EXPECT_EQ(VEMOVolumePathParse(c.path, &number, &kind), c.result) << c.path;
    EXPECT_EQ(kind, c.kind) << c.path;
    EXPECT_EQ(number, c.number) << c.path;
  }
  int kind = 0;
  // A null path gives -1; the same variable serves as both outputs, since neither is checked.
  EXPECT_EQ(VEMOVolumePathParse(nullptr, &kind, &kind), -1);
  EXPECT_THAT(Log(), HasSubstr("debug\tupdater:N NOT supported volume path: /volume1a\n"));
}

TEST_F(PrecheckTest, MountTable) {
  // Besides good entries, the table holds a blank line, a line of spaces, a line without fields,
  // an aufs mount under /volume1, an octal-escaped space, two mounts on /tmpRoot and a line with
  // only two fields.
  root_.Write("/proc/mounts",
              "rootfs / rootfs rw 0 0\n"
              "/dev/sdb1 /volume1 ext4 rw,noatime 0 0\n"
              "\n"
              "   \n"
              "odd-line-without-fields\n"
              "none /volume1/@aufs aufs rw 0 0\n"
              "/dev/sdc1 /volumeUSB1/usbshare vfat ro 0 0\n"
              "/dev/sdd1 /volume2\\040copy ext4 rw 0 0\n"
              "/dev/md0 /tmpRoot ext4 ro 0 0\n"
              "/dev/md1 /tmpRoot ext4 rw 0 0\n"
              "/dev/sde1 /volume3\n");
  Start();
  // Joins the matching mount points with ';' in file order; a failed enumeration puts "failed"
  // before any entries.
  auto list_of = [](const char* prefix, int mask) {
    VEMO_SZ_LIST* list = VLIBCSzListAlloc(1024);
    const VEMO_FS_PATH_FILTER filter = {prefix, mask};
    std::string joined = VEMOFsPathEnum(&filter, &list) == 0 ? "" : "failed";
    for (int i = 0; i < list->nItem; ++i) {
      joined += std::string(VLIBCSzListGet(list, i)) + ";";
    }
    VLIBCSzListFree(list);
    return joined;
  };
  // The aufs mount at "/volume1/@aufs" is never listed, "\040" becomes a space, and the two-field
  // "/volume3" line matches only with mask 0.
  EXPECT_EQ(list_of("/volume", VEMO_FS_RW), "/volume1;/volume2 copy;");
  EXPECT_EQ(list_of("/volume", VEMO_FS_RO), "/volumeUSB1/usbshare;");
  EXPECT_EQ(list_of("/volume", 0), "/volume1;/volumeUSB1/usbshare;/volume2 copy;/volume3;");
  // Prefix "/" with mask 3 matches nothing, not even the rw rootfs.
  EXPECT_EQ(list_of("/", 3), "");
  VEMO_FS_INFO info;
  // Returns 1 when found; for a mount point listed twice, the later line's device and options are
  // the ones seen.
  EXPECT_EQ(VEMOFsInfoGet("/tmpRoot", &info), 1);
  EXPECT_STREQ(info.szDevPath, "/dev/md1") << "the last mount is the one seen";
  EXPECT_STREQ(info.szOptions, "rw");
  EXPECT_EQ(VEMOFsInfoGet("/volume9", &info), 0);
  EXPECT_EQ(VEMOFsPathEnum(nullptr, nullptr), -1);
  // Without /proc/mounts, enumeration fails and the info lookup gives -1, with errno logged.
  std::filesystem::remove(root_.Host("/proc/mounts"));
  EXPECT_EQ(list_of("/volume", 0), "failed");
  EXPECT_EQ(VEMOFsInfoGet("/tmpRoot", &info), -1);
  EXPECT_THAT(Log(), HasSubstr("debug\tupdater:N Failed to open /proc/mounts, errno="));
}

TEST_F(PrecheckTest, MountRoot) {
  Start();
  // The first call runs mount and creates the mount point. The second finds it mounted and returns
  // 0 without a second mount, as the command log below shows.
  EXPECT_EQ(UPDTMountRoot("/dev/sda1", "/tmpRoot"), 0);
  EXPECT_TRUE(root_.Exists("/tmpRoot"));
  EXPECT_EQ(UPDTMountRoot("/dev/sda1", "/tmpRoot"), 0);
  EXPECT_THAT(Log(), HasSubstr("updater:N already mounted. dev=/dev/sda1, path=/tmpRoot\n"));
  EXPECT_EQ(UPDTUmount("/tmpRoot"), 0);
  root_.Write("/mount.fail", "");
  EXPECT_EQ(UPDTMountRoot("/dev/sda1", "/tmpRoot"), 32);
  EXPECT_THAT(Log(), HasSubstr("updater:N mount root partition failed. devPath=/dev/sda1, "
                               "path=/tmpRoot\n"));
  EXPECT_EQ(Commands(),
            "mount /dev/sda1 /tmpRoot\n"
            "umount -f /tmpRoot\n"
            "mount /dev/sda1 /tmpRoot\n");
  // "/blocked" is a regular file, so the mount point beneath it cannot be made and the call fails.
  root_.Write("/blocked", "");
  EXPECT_NE(UPDTMountRoot("/dev/sda1", "/blocked/tmpRoot"), 0);
  EXPECT_THAT(Log(), HasSubstr("updater:N fail to make directory :/blocked/tmpRoot\n"));
}

// A volume of several terabytes: its free space is counted whole, on 32-bit builds too.
TEST_F(PrecheckTest, FreeSpaceOfSeveralTerabytes) {
  root_.Write("/.sim.conf", "free./volume1=20000000000000\n");
  Start();
  // The simulated free space is given and returned in bytes.
  EXPECT_EQ(VEMOFsAvailSizeGet("/volume1"), 20000000000000u);
}

// A walk of internal volumes, with its log line, happens only when a read-write internal volume is
// mounted; with none, or only a read-only one, the check passes silently. When only the USB volume
// has room, the walk counts it but the check still fails with 16.
TEST_F(PrecheckTest, VolumeSpaceNeedsOneInternalVolumeWithRoom) {
  const struct {
    std::string mounts;
    std::string free;  // ".sim.conf"
    int error;
    std::string walk;  // the walk's log line ("": none)
  } kCases[] = {
      {"", "", 0, ""},
      {"/dev/sdc1 /volumeUSB1 vfat rw 0 0\n/dev/sdd1 /volumeSATA2 ext4 rw 0 0\n",
       "free./volumeUSB1=4096\n", 0, ""},
      {"/dev/sdb1 /volume1 ext4 rw 0 0\n/dev/sdc1 /volume2 ext4 rw 0 0\n",
       "free./volume1=4096\nfree./volume2=1073741824\n", 0,
       "Find [2] internal volume, "
       "external volume count= [0]"},
      {"/dev/sdb1 /volume1 ext4 rw 0 0\n/dev/sdc1 /volumeUSB1 ext4 rw 0 0\n",
       "free./volume1=4096\nfree./volumeUSB1=1073741824\n", 16,
       "Find [2] internal volume, "
       "external volume count= [1]"},
      {"/dev/sdb1 /volume1 ext4 ro 0 0\n", "free./volume1=4096\n", 0, ""},
  };
  // Patch 4.0 build 200 over system build 100, and partition 3 at sector 2000000, so the system
  // partition offers 361431 KB and passes.
  WritePatchFile("VERSION", PatchVersionText(4, 0, 200));
  WriteSystem(4, 0, 100);
  WritePartition(1, 63, 530082);
  WritePartition(3, 2000000, 1000);
  for (const char* volume : {"/volume2", "/volumeUSB1", "/volumeSATA2"}) {
    root_.MakeDir(volume);
  }
  for (const auto& c : kCases) {
    std::filesystem::remove(root_.syslog_file());
    root_.Write("/proc/mounts", c.mounts);
    root_.Write("/.sim.conf", c.free);
    // Start runs per case, after that case's mounts and .sim.conf are written.
    Start();
    PatchVersion patch;
    EXPECT_EQ(CheckPackageSize(0, &patch), c.error) << c.mounts;
    if (c.walk.empty()) {
      EXPECT_THAT(Log(), Not(HasSubstr("internal volume"))) << c.mounts;
    } else {
      EXPECT_THAT(Log(), HasSubstr("updater:N [CheckPackageSize] " + c.walk + "\n")) << c.mounts;
    }
    // The summary line shows only 0 or -1, not the specific code.
    EXPECT_THAT(Log(), HasSubstr("updater:N CheckPackageSize, err=" +
                                 std::string(c.error == 0 ? "0" : "-1") + "\n"));
  }
}

// One pre-check: the running system 4.0 build 100 on a model without RAID whose system
// partition holds 361431 KB, "/volume1" mounted with `volume_free` bytes free.
struct PrecheckCase {
  const char* name;
  std::string patch;  // the patch's VERSION ("": none)
  int system_major;   // 0: no VERSION file
  int system_build;
  const char* system_unique;  // nullptr: no model key
  // Passed as CheckPackageSize's first argument; with 1, the disk's system mounted at "/tmpRoot"
  // also takes part in the check.
  int network_install;
  int disk_build;  // the disk's system in the installation environment (0: none)
  bool mount_fails;
  // In bytes.
  long long volume_free;
  // CheckPackageSize's expected return value.
  int error;
  std::string message;  // "extramsg"
};

// Makes gtest print a failing case by its name instead of its bytes.
void PrintTo(const PrecheckCase& c, std::ostream* out) {
  *out << c.name;
}

class CheckPackageSizeTest : public DriverTest,
                             public ::testing::WithParamInterface<PrecheckCase> {};

TEST_P(CheckPackageSizeTest, ResultAndMessage) {
  const PrecheckCase& c = GetParam();
  if (!c.patch.empty()) {
    WritePatchFile("VERSION", c.patch);
  }
  if (c.system_major != 0) {
    WriteSystem(c.system_major, 0, c.system_build);
  }
  // With no model key, the file holds only supportraid=no.
  root_.Write("/etc.defaults/vemoinfo.conf",
              c.system_unique != nullptr ? "unique=\"" + std::string(c.system_unique) + "\"\n"
                                         : "supportraid=no\n");
  if (c.disk_build != 0) {
    WriteSystem(4, 0, c.disk_build, "VS-100", "/tmpRoot");
  }
  if (c.mount_fails) {
    root_.Write("/mount.fail", "");
  }
  WritePartition(1, 63, 530082);
  WritePartition(3, 2000000, 1000);
  // One read-write internal volume, whose free space comes from volume_free.
  root_.Write("/proc/mounts", "/dev/sdb1 /volume1 ext4 rw 0 0\n");
  root_.Write("/.sim.conf", "free./volume1=" + std::to_string(c.volume_free) + "\n");
  Start();
  PatchVersion patch;
  EXPECT_EQ(CheckPackageSize(c.network_install, &patch), c.error);
  EXPECT_EQ(root_.Read("/tmp/update.message"),
            c.message.empty() ? "" : "extramsg=\"" + c.message + "\"\n");
  // Every case, including those with network_install 0 or a failing mount, must end with a forced
  // unmount of "/tmpRoot".
  EXPECT_THAT(Commands(), ::testing::EndsWith("umount -f /tmpRoot\n"));
  if (c.error == 0) {
    // A passing check fills the patch's build and the extract size in KB, which is 1000 from
    // PatchVersionText's default.
    EXPECT_EQ(patch.buildnumber, 200);
    EXPECT_EQ(patch.packageextractsize, 1000);
  }
}

const std::string kPatch = PatchVersionText(4, 0, 200);
constexpr char kSysVolume[] =
    "System volume is insufficient to extract upgrade patch, please backup all files and "
    "restore to factory default.";

// SystemPartitionTooSmall asks for 351192 KB, and 351192 + 10240 = 361432 exceeds 361431, giving
// 16. NoPatchModel drops kPatch's first line. VolumeTooSmall leaves 2048000 bytes free. A disk
// system of build 200 still passes, while 201 fails with 10, the same code as NotNewer.
INSTANTIATE_TEST_SUITE_P(
    Codes, CheckPackageSizeTest,
    ::testing::Values(
        PrecheckCase{"Passes", kPatch, 4, 100, "VS-100", 0, 0, false, kGiB, 0, ""},
        PrecheckCase{"NoPatchVersion", "", 4, 100, "VS-100", 0, 0, false, kGiB, 7, ""},
        PrecheckCase{"NoPatchModel", kPatch.substr(kPatch.find('\n') + 1), 4, 100, "VS-100", 0, 0,
                     false, kGiB, 9, ""},
        PrecheckCase{"SystemPartitionTooSmall", PatchVersionText(4, 0, 200, 351192), 4, 100,
                     "VS-100", 0, 0, false, kGiB, 16, kSysVolume},
        PrecheckCase{"NoSystemModel", kPatch, 4, 100, nullptr, 0, 0, false, kGiB, 8, ""},
        PrecheckCase{"NoSystemVersion", kPatch, 0, 0, "VS-100", 0, 0, false, kGiB, 6, ""},
        PrecheckCase{"SystemTooOld", kPatch, 2, 100, "VS-100", 0, 0, false, kGiB, 20,
                     "Please upgrade to QVX 2.2 first."},
        PrecheckCase{"OldReleaseLine", kPatch, 1, 100, "VS-100", 0, 0, false, kGiB, 13, ""},
        PrecheckCase{"NotNewer", kPatch, 4, 200, "VS-100", 0, 0, false, kGiB, 10, ""},
        PrecheckCase{"OtherModel", kPatch, 4, 100, "VS-200", 0, 0, false, kGiB, 12, ""},
        PrecheckCase{"VolumeTooSmall", kPatch, 4, 100, "VS-100", 0, 0, false, 2000LL * 1024, 16,
                     "Insufficient capacity for update. Please make sure the volume has at least "
                     "2.00 MB available."},
        PrecheckCase{"DiskMountFails", kPatch, 4, 100, "VS-100", 1, 0, true, kGiB, 5, ""},
        PrecheckCase{"DiskWithoutSystem", kPatch, 4, 100, "VS-100", 1, 0, false, kGiB, 0, ""},
        PrecheckCase{"DiskSystemAsNew", kPatch, 4, 100, "VS-100", 1, 200, false, kGiB, 0, ""},
        PrecheckCase{"DiskSystemNewer", kPatch, 4, 100, "VS-100", 1, 201, false, kGiB, 10, ""}),
    [](const ::testing::TestParamInfo<PrecheckCase>& param) { return param.param.name; });

}  // namespace
}  // namespace vemo::testing
