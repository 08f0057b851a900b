// Staging the patch archives on the volume, with the host's xz, tar and mv, and the
// system image copy.
#include "updater/staging.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver_fixture.h"
#include "platform/env.h"
#include "platform/handles.h"

namespace vemo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

// The volume path beneath the simulated root that most cases stage onto.
constexpr char kVolume[] = "/volume1";

// Inputs go into patch_dir_ or under root_, then Start() and a UPDT call run, and the helpers read
// back what staging left on the volume and in the progress record.
class StagingTest : public DriverTest {
 protected:
  // An xz-compressed tar of `files` (name and contents) as "hda1.tgz" of `dir` (the
  // patch directory by default); returns the tar's bytes.
  std::string WriteSystemArchive(const std::map<std::string, std::string>& files,
                                 std::string dir = "") {
    // A default argument cannot name the member patch_dir_, so an empty string stands for the
    // patch directory.
    if (dir.empty()) {
      dir = patch_dir_;
    }
    const std::string content = root_.Host("/.content");
    fs::remove_all(content);
    std::string names;
    for (const auto& [name, bytes] : files) {
      WriteHostFile(content + "/" + name, bytes);
      // Each name is quoted and added after a blank, so tar archives exactly the listed names,
      // relative to the -C folder.
      names += " " + platform::ShellQuote(name);
    }
    const std::string tar = root_.Host("/.system.tar");
    // "&&" runs xz only when tar succeeded. xz -0 writes the compressed stream to hda1.tgz and
    // keeps the plain tar beside the root.
    const std::string command = "tar -cf " + platform::ShellQuote(tar) + " -C " +
                                platform::ShellQuote(content) + names + " && xz -0 -c " +
                                platform::ShellQuote(tar) + " > " +
                                platform::ShellQuote(dir + "/hda1.tgz");
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    // The uncompressed tar is returned because an unpacked VemoUpgrade.tar must equal it byte for
    // byte.
    return ReadHostFile(tar);
  }

  // The patch's record with these unpacked sizes in KB.
  static PatchVersion Sizes(int64_t extract, int64_t package = 100, int64_t indexdb = 100) {
    PatchVersion patch = {};
    patch.extractsize = extract;
    patch.packageextractsize = package;
    patch.indexdbextractsize = indexdb;
    return patch;
  }

  // Staging moves these two into VemoUpgradePackages and VemoUpgradeIndexdb.tgz on the volume.
  void WritePackagesAndIndex() const {
    WritePatchFile("packages/app.spk", "package");
    WritePatchFile("indexdb.tgz", "index");
  }

  // Whether nothing but the staged names of a failed run is gone from the volume.
  void ExpectVolumeClean(const std::string& volume = kVolume) const {
    EXPECT_FALSE(root_.Exists(volume + "/VemoUpgrade.tar"));
    EXPECT_FALSE(root_.Exists(volume + "/VemoUpgrade.tar.gz"));
    EXPECT_FALSE(root_.Exists(volume + "/VemoUpgradePackages"));
  }

  // Records carry blank padding after a final colon, so "C:70:      " comes back as "C:70".
  std::string Progress() const {
    const std::string record = root_.Read("/tmp/update.progress");
    return record.substr(0, record.rfind(':'));
  }
};

TEST_F(StagingTest, UnpacksWhenTheVolumeHasRoom) {
  const std::string tar = WriteSystemArchive({{"etc/VERSION", "buildnumber=2"},
                                              {"sbin/lvm", "lvm"},
                                              {"usr/vemo/bin/spacetool", "spacetool"},
                                              {"lib/modules/dm-mod.ko", "module"}});
  WritePackagesAndIndex();
  // Free space is given in bytes: 1073741824 bytes is 1048576 KB, far above what this archive
  // needs.
  root_.Write("/.sim.conf", "free./volume1=1073741824\n");
  Start();
  ProgressWatch watch(root_);
  // The extract size is the tar's size in whole KB, rounded down by the integer division.
  const PatchVersion patch = Sizes(static_cast<int64_t>(tar.size() / 1024));
  // With fDecompress 0 the archive is still unpacked, because the volume has room.
  ASSERT_EQ(UPDTStagePatch(patch_dir_.c_str(), kVolume, &patch, 0), 0);
  const std::vector<std::string> records = watch.Stop();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front(), "C:0");
  EXPECT_EQ(records.back(), "C:70");
  EXPECT_EQ(root_.Read("/volume1/VemoUpgrade.tar"), tar);
  EXPECT_EQ(root_.Read("/volume1/VemoUpgradePackages/app.spk"), "package");
  EXPECT_EQ(root_.Read("/volume1/VemoUpgradeIndexdb.tgz"), "index");
  EXPECT_FALSE(fs::exists(patch_dir_ + "/packages"));
  EXPECT_FALSE(fs::exists(patch_dir_ + "/indexdb.tgz"));
  // Unpacking leaves hda1.tgz in the patch directory, while the packages and the index are moved
  // away.
  EXPECT_TRUE(fs::exists(patch_dir_ + "/hda1.tgz"));
  EXPECT_FALSE(root_.Exists("/volume1/VemoUpgrade.tar.gz"));
  // No "/tmp/lock.grinst" exists here, so no tools are taken out of the archive.
  EXPECT_FALSE(root_.Exists("/volume1/sbin/lvm")) << "no group install";
  EXPECT_THAT(Log(), HasSubstr("updater:N Decompress hda1.tgz to VemoUpgrade.tar\n"));
}

// The system archive reaches xz through a pipe, half of it at once and the rest 1.5 s
// later, so that the once-a-second poll sees the target file grow.
TEST_F(StagingTest, UnpackingReportsProgressEverySecond) {
  // One MiB of bytes from a fixed-seed generator barely compresses, and they are the same on every
  // run, so the compressed archive stays large enough to arrive in two timed halves.
  std::string blob(1 << 20, '\0');
  unsigned int seed = 7;
  for (char& byte : blob) {
    seed = seed * 1103515245 + 12345;
    byte = static_cast<char>(seed >> 16);
  }
  const std::string tar = WriteSystemArchive({{"blob", blob}});
  const std::string archive = ReadHostFile(patch_dir_ + "/hda1.tgz");
  fs::remove(patch_dir_ + "/hda1.tgz");
  // A FIFO takes the archive's name, so the staging's reader waits on the feeder's writes.
  ASSERT_EQ(mkfifo((patch_dir_ + "/hda1.tgz").c_str(), 0644), 0);
  std::thread feeder([&] {
    platform::UniqueFd fifo;
    // A non-blocking write-only open of a FIFO fails until a reader has opened it, so the feeder
    // retries every 10 ms for up to 1000 tries.
    for (int i = 0; i < 1000 && fifo.get() < 0; ++i) {
      fifo.reset(open((patch_dir_ + "/hda1.tgz").c_str(), O_WRONLY | O_NONBLOCK));
      if (fifo.get() < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    ASSERT_GE(fifo.get(), 0);
    // Clearing O_NONBLOCK makes the writes wait while the pipe is full instead of returning short.
    fcntl(fifo.get(), F_SETFL, 0);
    const size_t half = archive.size() / 2;
    ASSERT_EQ(write(fifo.get(), archive.data(), half), static_cast<ssize_t>(half));
    // A pause of 1.5 s is longer than one poll interval, so at least one record falls between the
    // halves.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(write(fifo.get(), archive.data() + half, archive.size() - half),
              static_cast<ssize_t>(archive.size() - half));
  });
  Start();
  ProgressWatch watch(root_);
  const PatchVersion patch = Sizes(static_cast<int64_t>(tar.size() / 1024));
  EXPECT_EQ(UPDTStagePatch(patch_dir_.c_str(), kVolume, &patch, 1), 0);
  feeder.join();
  const std::vector<std::string> records = watch.Stop();
  ASSERT_GE(records.size(), 3u) << ::testing::PrintToString(records);
  EXPECT_EQ(records.front(), "C:0");
  // The text after "C:" is parsed; a middle value strictly between 0 and 70 proves a report came
  // during the unpacking.
  const int middle = std::atoi(records[1].c_str() + 2);
  EXPECT_GT(middle, 0) << records[1];
  EXPECT_LT(middle, 70) << records[1];
  EXPECT_EQ(records.back(), "C:70");
  EXPECT_EQ(root_.Read("/volume1/VemoUpgrade.tar"), tar);
}

// The unpacking child ends 0.3 s into the first one-second wait: the step goes on at
// once instead of sleeping out the second, after a success as after a failure.
TEST_F(StagingTest, UnpackingEndsAsSoonAsTheChildEnds) {
  // Both scripts sleep 0.3 s first. One then runs the host's xz with the same arguments, the other
  // fails.
  const struct {
    const char* after_pause;
    int result;
  } kCases[] = {
      {"exec /usr/bin/xz \"$@\"", 0},
      {"exit 1", -1},
  };
  const std::string tar = WriteSystemArchive({{"etc/VERSION", "buildnumber=2"}});
  const std::string archive = ReadHostFile(patch_dir_ + "/hda1.tgz");
  Start();
  for (const auto& c : kCases) {
    // The archive is written again for each case, so every case starts from the same input.
    WriteHostFile(patch_dir_ + "/hda1.tgz", archive);
    root_.Write("/usr/bin/xz", std::string("#!/bin/sh\nsleep 0.3\n") + c.after_pause + "\n", 0755);
    root_.Write("/tmp/update.progress", "");
    // The previous case's tar is removed, so the failure case's clean-volume check sees only its
    // own run.
    fs::remove(root_.Host("/volume1/VemoUpgrade.tar"));
    ProgressWatch watch(root_);
    const PatchVersion patch = Sizes(static_cast<int64_t>(tar.size() / 1024));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(UPDTStagePatch(patch_dir_.c_str(), kVolume, &patch, 1), c.result);
    // A step that slept out the whole one-second wait would take at least 1000 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    const std::vector<std::string> records = watch.Stop();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front(), "C:0");
    if (c.result == 0) {
      EXPECT_EQ(records.back(), "C:70");
      EXPECT_EQ(root_.Read("/volume1/VemoUpgrade.tar"), tar);
    } else {
      // A failed unpack ends on the starting record C:0, never advancing towards 70.
      EXPECT_EQ(records.back(), "C:0");
      ExpectVolumeClean();
    }
  }
}

TEST_F(StagingTest, GroupInstallTakesTheToolsOut) {
  WriteSystemArchive({{"sbin/lvm", "lvm"},
                      {"usr/vemo/bin/spacetool", "spacetool"},
                      {"lib/modules/dm-mod.ko", "module"},
                      {"etc/other", "other"}});
  // The presence of this lock file selects the group-install path.
  root_.Write("/tmp/lock.grinst", "");
  Start();
  const PatchVersion patch = Sizes(1);
  ASSERT_EQ(UPDTStagePatch(patch_dir_.c_str(), kVolume, &patch, 1), 0);
  EXPECT_EQ(root_.Read("/volume1/sbin/lvm"), "lvm");
  EXPECT_EQ(root_.Read("/volume1/usr/vemo/bin/spacetool"), "spacetool");
  EXPECT_EQ(root_.Read("/volume1/lib/modules/dm-mod.ko"), "module");
  // Only the tool paths are extracted onto the volume; etc/other stays in the archive.
  EXPECT_FALSE(root_.Exists("/volume1/etc/other"));
  EXPECT_THAT(Log(), HasSubstr("updater:N Get tools for group install\n"));
  // An archive without the tools fails the staging; the module alone does not matter.
  WriteSystemArchive({{"sbin/lvm", "lvm"}, {"usr/vemo/bin/spacetool", "spacetool"}});
  EXPECT_EQ(UPDTStagePatch(patch_dir_.c_str(), kVolume, &patch, 1), 0);
  WriteSystemArchive({{"lib/modules/dm-mod.ko", "module"}});
  EXPECT_EQ(UPDTStagePatch(patch_dir_.c_str(), kVolume, &patch, 1), -1);
  // The failing extraction is logged through UPDTExecute.
  EXPECT_THAT(Log(), HasSubstr("UPDTExecute("));
  ExpectVolumeClean();
}

TEST_F(StagingTest, MovesWhenTheVolumeIsShortOfRoom) {
  const struct {
    int64_t extract;
    int fDecompress;
    bool unpacked;
    std::string message;
  } kCases[] = {
      {10041, 0, false, "Require 20481 KB > free space 20480 KB"},
      {-200, 0, false, "Bad parameters 0"},
      {10040, 0, true, ""},
      {99999, 1, true, ""},
  };
  // 20971520 bytes is 20480 KB.
  root_.Write("/.sim.conf", "free./volume1=20971520\n");  // 20480 KB
  Start();
  for (const auto& c : kCases) {
    // Outputs of the previous case are removed, so each case checks only its own result.
    for (const char* name : {"/volume1/VemoUpgrade.tar", "/volume1/VemoUpgrade.tar.gz"}) {
      fs::remove(root_.Host(name));
    }
    // The syslog capture is removed, so each case's Log() holds only its own messages.
    fs::remove(root_.syslog_file());
    // The archive is written anew for every case, because a move takes hda1.tgz out of the patch
    // directory.
    WriteSystemArchive({{"a", "b"}});
    const std::string compressed = ReadHostFile(patch_dir_ + "/hda1.tgz");
    const PatchVersion patch = Sizes(c.extract);
    // Moving instead of unpacking still counts as success, so all four cases return 0.
    ASSERT_EQ(UPDTStagePatch(patch_dir_.c_str(), kVolume, &patch, c.fDecompress), 0);
    // 10040 KB unpacks and 10041 KB does not, and a negative size falls back to the move. 99999
    // with fDecompress 1 unpacks despite the shortage.
    if (c.unpacked) {
      EXPECT_TRUE(root_.Exists("/volume1/VemoUpgrade.tar")) << c.extract;
      EXPECT_FALSE(root_.Exists("/volume1/VemoUpgrade.tar.gz")) << c.extract;
      continue;
    }
    EXPECT_EQ(root_.Read("/volume1/VemoUpgrade.tar.gz"), compressed) << c.extract;
    EXPECT_FALSE(fs::exists(patch_dir_ + "/hda1.tgz")) << c.extract;
    EXPECT_THAT(Log(), HasSubstr("updater:N Move hda1.tgz to VemoUpgrade.tar.gz\n"));
    EXPECT_THAT(Log(), HasSubstr("updater:N " + c.message + "\n")) << c.extract;
  }
  // The record is read after the last case, which unpacked.
  EXPECT_EQ(Progress(), "C:70");
}

TEST_F(StagingTest, FailedUnpackLeavesTheVolumeClean) {
  Start();
  const PatchVersion patch = Sizes(100);
  // An archive that xz rejects, with the names of an earlier run on the volume.
  WritePatchFile("hda1.tgz", "not an xz stream");
  WritePackagesAndIndex();
  // Leftovers of an earlier run; after the failure none of the checked staged names may remain.
  root_.Write("/volume1/VemoUpgrade.tar.gz", "old");
  root_.Write("/volume1/VemoUpgradePackages/old.spk", "old");
  EXPECT_EQ(UPDTStagePatch(patch_dir_.c_str(), kVolume, &patch, 1), -1);
  ExpectVolumeClean();
  EXPECT_TRUE(fs::exists(patch_dir_ + "/packages/app.spk")) << "nothing moved after a failure";
  EXPECT_THAT(Log(), HasSubstr("updater:N UPDTExecute("));
  EXPECT_THAT(Progress(), Not(HasSubstr("C:70")));
  // A volume that fills up while unpacking.
  WriteSystemArchive({{"a", std::string(100000, 'x')}});
  // Writes to /dev/full fail with ENOSPC, so the unpacked tar cannot be written, as on a full
  // volume.
  fs::create_symlink("/dev/full", root_.Host("/volume1/VemoUpgrade.tar"));
  EXPECT_EQ(UPDTStagePatch(patch_dir_.c_str(), kVolume, &patch, 1), -1);
  ExpectVolumeClean();
  // A move that fails.
  EXPECT_EQ(UPDTStagePatch(patch_dir_.c_str(), "/missing", &patch, 0), -1);
  EXPECT_THAT(Log(), HasSubstr("updater:N Failed to statfs "));
  EXPECT_EQ(UPDTStagePatch(nullptr, kVolume, &patch, 0), -1);
  // A volume reached through a link that points outside is taken beneath the root.
  fs::create_symlink("/nonexistent-volume", root_.Host("/volume9"));
  EXPECT_EQ(UPDTStagePatch(patch_dir_.c_str(), "/volume9", &patch, 0), -1);
  EXPECT_TRUE(fs::exists(patch_dir_ + "/hda1.tgz"));
}

TEST_F(StagingTest, WithoutSystemArchiveOnlyPackagesAndIndexAreMoved) {
  WritePackagesAndIndex();
  Start();
  const PatchVersion patch = Sizes(100);
  EXPECT_EQ(UPDTStagePatch(patch_dir_.c_str(), kVolume, &patch, 0), 0);
  EXPECT_EQ(root_.Read("/volume1/VemoUpgradePackages/app.spk"), "package");
  EXPECT_EQ(root_.Read("/volume1/VemoUpgradeIndexdb.tgz"), "index");
  EXPECT_FALSE(root_.Exists("/volume1/VemoUpgrade.tar"));
  EXPECT_FALSE(root_.Exists("/volume1/VemoUpgrade.tar.gz"));
  EXPECT_EQ(Progress(), "C:70");
  // A move that fails is only logged.
  WritePackagesAndIndex();
  // Unlike "/missing" above, which had a system archive to place, a missing volume here only makes
  // the two moves fail, and the call still returns 0.
  EXPECT_EQ(UPDTStagePatch(patch_dir_.c_str(), "/nothing", &patch, 0), 0);
  EXPECT_THAT(Log(), HasSubstr("updater:N mv packages to " + std::string("/nothing") +
                               "/VemoUpgradePackages fail.\n"));
  EXPECT_THAT(Log(),
              HasSubstr("updater:N mv indexdb.tgz to /nothing/VemoUpgradeIndexdb.tgz fail.\n"));
}

// The moves are those of "/bin/mv -f": onto an existing folder the packages go into it,
// an existing index archive is replaced.
TEST_F(StagingTest, MovesOntoExistingNamesAsMvDoes) {
  WritePackagesAndIndex();
  root_.Write("/volume1/VemoUpgradePackages/old.spk", "old");
  root_.Write("/volume1/VemoUpgradeIndexdb.tgz", "old index");
  Start();
  const PatchVersion patch = Sizes(100);
  EXPECT_EQ(UPDTStagePatch(patch_dir_.c_str(), kVolume, &patch, 0), 0);
  // With an existing VemoUpgradePackages folder, mv -f puts the source folder inside it as
  // "packages", and the old file stays.
  EXPECT_EQ(root_.Read("/volume1/VemoUpgradePackages/packages/app.spk"), "package");
  EXPECT_EQ(root_.Read("/volume1/VemoUpgradePackages/old.spk"), "old");
  EXPECT_EQ(root_.Read("/volume1/VemoUpgradeIndexdb.tgz"), "index");
  EXPECT_FALSE(fs::exists(patch_dir_ + "/packages"));
  EXPECT_FALSE(fs::exists(patch_dir_ + "/indexdb.tgz"));
}

// Blanks, quotes, '$', backquotes and semicolons in the volume path and the patch
// directory stay text in every command.
TEST_F(StagingTest, ShellCharactersInPathsAreOnlyText) {
  // Any of these characters run by a shell would execute a touch and leave a file named dollar,
  // tick or semi.
  const std::string volume = "/volume1/v 'q\"$(touch dollar)`touch tick`;touch semi";
  // The patch directory is a host path, while the volume is a path beneath the root.
  const std::string patch_dir = root_.Host("/volume1/p $(touch pd)`touch pt`;touch ps '\"");
  root_.MakeDir(volume);
  fs::create_directories(patch_dir);
  const std::string tar = WriteSystemArchive({{"a", "b"}}, patch_dir);
  WriteHostFile(patch_dir + "/packages/app.spk", "package");
  WriteHostFile(patch_dir + "/indexdb.tgz", "index");
  Start();
  const PatchVersion patch = Sizes(1);
  ASSERT_EQ(UPDTStagePatch(patch_dir.c_str(), volume.c_str(), &patch, 1), 0);
  EXPECT_EQ(root_.Read(volume + "/VemoUpgrade.tar"), tar);
  EXPECT_EQ(root_.Read(volume + "/VemoUpgradePackages/app.spk"), "package");
  EXPECT_EQ(root_.Read(volume + "/VemoUpgradeIndexdb.tgz"), "index");
  WriteSystemArchive({{"a", "b"}}, patch_dir);
  // 4096 bytes of free space forces the move path with fDecompress 0, so the mv command also gets
  // these paths.
  root_.Write("/.sim.conf", "free./volume1=4096\n");
  Start();
  ASSERT_EQ(UPDTStagePatch(patch_dir.c_str(), volume.c_str(), &patch, 0), 0);
  EXPECT_TRUE(root_.Exists(volume + "/VemoUpgrade.tar.gz"));
  fs::remove(root_.Host(volume + "/VemoUpgrade.tar"));
  // /dev/full makes the unpack fail, so the cleanup commands run on these paths as well.
  fs::create_symlink("/dev/full", root_.Host(volume + "/VemoUpgrade.tar"));
  WriteSystemArchive({{"a", "b"}}, patch_dir);
  EXPECT_EQ(UPDTStagePatch(patch_dir.c_str(), volume.c_str(), &patch, 1), -1);
  ExpectVolumeClean(volume);
  for (const char* name : {"dollar", "tick", "semi", "pd", "pt", "ps"}) {
    // A touch that ran would create its file in the shell's working directory, so every likely
    // working directory is checked.
    for (const std::string& dir : {patch_dir_, patch_dir, root_.root(), std::string("/")}) {
      EXPECT_FALSE(fs::exists(dir + "/" + name)) << dir << "/" << name;
    }
  }
}

TEST_F(StagingTest, SystemImageCopy) {
  for (const char* name : {"zImage", "rd.bin", "updater", "VERSION"}) {
    WritePatchFile(name, std::string("image ") + name);
  }
  // Distinct modes on two sources let the copies show that permission bits are kept.
  fs::permissions(patch_dir_ + "/updater", fs::perms(0755));
  fs::permissions(patch_dir_ + "/VERSION", fs::perms(0640));
  // A file already in the target folder is expected to disappear with the copy.
  root_.Write("/tmpRoot/.vemo/patch/stale", "old");
  Start();
  UPDTBackupSystemImage();
  for (const char* name : {"zImage", "rd.bin", "updater", "VERSION"}) {
    EXPECT_EQ(root_.Read(std::string("/tmpRoot/.vemo/patch/") + name),
              std::string("image ") + name);
  }
  // The copies have their sources' permission bits less the umask, as cp gives them.
  const mode_t mask = umask(0);
  umask(mask);
  for (const auto& [name, mode] : {std::pair{"updater", 0755}, std::pair{"VERSION", 0640}}) {
    struct stat st;
    ASSERT_EQ(stat(root_.Host(std::string("/tmpRoot/.vemo/patch/") + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(mode) & ~mask) << name;
  }
  EXPECT_FALSE(root_.Exists("/tmpRoot/.vemo/patch/stale"));
  EXPECT_EQ(Commands(), "mount /dev/sda1 /tmpRoot\numount -f /tmpRoot\n");
  EXPECT_THAT(Log(), HasSubstr("updater:N successfully backup image for System Migration in path "
                               "(/tmpRoot/.vemo/patch).\n"));
}

TEST_F(StagingTest, SystemImageCopyNeedsRoomAndTheFiles) {
  // rd.bin is left out, so its size cannot be taken and the space check fails.
  for (const char* name : {"zImage", "updater", "VERSION"}) {
    WritePatchFile(name, std::string(8192, 'i'));
  }
  root_.Write("/tmpRoot/.vemo/patch/stale", "old");
  Start();
  UPDTBackupSystemImage();
  EXPECT_THAT(Log(), HasSubstr("updater:N can't stat file rd.bin\n"));
  EXPECT_THAT(Log(), HasSubstr("updater:N not enough space for backup vemo image.\n"));
  EXPECT_TRUE(root_.Exists("/tmpRoot/.vemo/patch/stale")) << "nothing removed";
  WritePatchFile("rd.bin", std::string(8192, 'r'));
  // 8192 bytes free is less than the four 8192-byte images together need.
  root_.Write("/.sim.conf", "free./tmpRoot=8192\n");
  Start();
  UPDTBackupSystemImage();
  EXPECT_THAT(Log(), HasSubstr("updater:N not enough space.\n"));
  EXPECT_TRUE(root_.Exists("/tmpRoot/.vemo/patch/stale"));
  // This file makes the simulated mount fail.
  root_.Write("/mount.fail", "");
  // The capture is restarted, so the whole log can be compared exactly.
  fs::remove(root_.syslog_file());
  UPDTBackupSystemImage();
  EXPECT_EQ(Log(),
            "err\tupdater:N mount root partition failed. devPath=/dev/sda1, path=/tmpRoot\n"
            "err\tupdater:N fail to mount root partition at /tmpRoot\n");
  // umount -f still runs after a failed mount.
  EXPECT_THAT(Commands(), ::testing::EndsWith("mount /dev/sda1 /tmpRoot\numount -f /tmpRoot\n"));
}

TEST(SystemPatchFileTest, FourNamesInSlots) {
  char names[1024];
  int count = 0;
  ASSERT_EQ(VEMOSystemPatchFileGet(names, sizeof names, &count), 0);
  EXPECT_EQ(count, 4);
  EXPECT_STREQ(names, "zImage");
  // Names sit in fixed 64-byte slots: zImage at 0, rd.bin at 64, updater at 128, VERSION at 192.
  EXPECT_STREQ(names + 64, "rd.bin");
  EXPECT_STREQ(names + 128, "updater");
  EXPECT_STREQ(names + 192, "VERSION");
  char small[100];
  ASSERT_EQ(VEMOSystemPatchFileGet(small, sizeof small, &count), 0);
  // A 100-byte buffer holds one whole 64-byte slot (100 / 64 = 1), so count is 1.
  EXPECT_EQ(count, 1) << "only whole slots count";
  // A zero size, a null buffer or a null count each fail with -1.
  EXPECT_EQ(VEMOSystemPatchFileGet(names, 0, &count), -1);
  EXPECT_EQ(VEMOSystemPatchFileGet(nullptr, 10, &count), -1);
  EXPECT_EQ(VEMOSystemPatchFileGet(names, 10, nullptr), -1);
}

}  // namespace
}  // namespace vemo::testing
