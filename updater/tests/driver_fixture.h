// A simulated appliance for the update driver's tests: stand-ins for "/sbin/sfdisk",
// "/bin/mount" and "/bin/umount" beneath the root, driven by files in the root, the
// installed system's version files, a patch directory entered as the current
// directory, and the progress records written while a step runs.
//
// sfdisk prints "<root>/sfdisk/<disk><n>" for partition n of a disk, nothing when it is
// missing. mount fails with status 32 while "<root>/mount.fail" exists, else adds the
// mount to "/proc/mounts"; umount takes it out. Both note their arguments, without the
// root, in "<root>/commands.log".
#ifndef VEMO_UPDATER_TESTS_DRIVER_FIXTURE_H_
#define VEMO_UPDATER_TESTS_DRIVER_FIXTURE_H_

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/handles.h"
#include "test_root.h"

namespace vemo::testing {

// Writes the stand-ins for "/sbin/sfdisk", "/bin/mount" and "/bin/umount" beneath the
// root.
void WriteStandIns(const TempRoot& root);

// A patch VERSION file with these values.
std::string PatchVersionText(int major, int minor, int build, long long extract = 1000,
                             long long package = 1000, long long indexdb = 1000,
                             const std::string& unique = "vs-100");

class DriverTest : public ::testing::Test {
 protected:
  DriverTest();
  ~DriverTest() override;

  // Installs the simulation (anew, after ".sim.conf" is written) and enters the patch
  // directory.
  void Start();
  // The installed system beneath `root` ("" for the running one).
  void WriteSystem(int major, int minor, int build, const std::string& unique = "VS-100",
                   const std::string& root = "") const;
  // sfdisk's line for partition `n` of "hda": "/dev/hdaN start end size type Linux".
  void WritePartition(int n, unsigned long long start, long long size) const;
  // A file of the patch directory.
  void WritePatchFile(const std::string& name, const std::string& contents) const;
  // The mount stand-ins' notes and the captured syslog, the root left out.
  std::string Commands() const;
  std::string Log() const;

  TempRoot root_;
  std::string patch_dir_;

 private:
  std::unique_ptr<ScopedSimulation> sim_;
  std::string saved_cwd_;
};

// Collects every progress record ("C:35") written while it lives, a record equal to the
// one before it once: "/tmp/update.progress" is a FIFO meanwhile, so that no record goes
// unseen however briefly it stood.
class ProgressWatch {
 public:
  explicit ProgressWatch(const TempRoot& root);
  ~ProgressWatch();
  // Stops watching and returns the records in the order written.
  std::vector<std::string> Stop();

 private:
  std::string path_;
  platform::UniqueFd reader_;
  std::vector<std::string> records_;
};

}  // namespace vemo::testing

#endif  // VEMO_UPDATER_TESTS_DRIVER_FIXTURE_H_
