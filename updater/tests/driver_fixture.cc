/*
 * Builds the simulated appliance for the driver tests: shell scripts for sfdisk, mount and umount
 * that work only on files under the test root, the text of a patch VERSION file, and the
 * DriverTest fixture that lays out the root and enters the patch directory once Start installs the
 * simulation. The mount scripts append to "commands.log" and keep "proc/mounts" in step; Commands
 * reads the log back. ProgressWatch turns "/tmp/update.progress" into a FIFO opened before any
 * writer, then drains it and splits it into records when stopped.
 */
#include "driver_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vemo::testing {
namespace {

// The root is the stand-in's path without its last two components.
constexpr char kSfdisk[] = R"(#!/bin/sh
root=${0%/*/*}
part="$root/sfdisk/${4##*/}${3#-N}"
[ -f "$part" ] && cat "$part"
exit 0
)";

// Quoting "$root" in the prefix strip makes it match literally, so the device and directory reach
// the log and the mounts table as the appliance sees them.
constexpr char kMount[] = R"(#!/bin/sh
root=${0%/*/*}
dev=${1#"$root"}
dir=${2#"$root"}
echo "mount $dev $dir" >> "$root/commands.log"
[ -e "$root/mount.fail" ] && exit 32
echo "$dev $dir ext4 rw 0 0" >> "$root/proc/mounts"
exit 0
)";

// The first argument is logged as given, root included; grep -v drops every mounts line holding "
// dir ", so only entries for that mount point go.
constexpr char kUmount[] = R"(#!/bin/sh
root=${0%/*/*}
dir=${2#"$root"}
echo "umount $1 $dir" >> "$root/commands.log"
[ -f "$root/proc/mounts" ] || exit 32
grep -v " $dir " "$root/proc/mounts" > "$root/proc/mounts.new"
mv "$root/proc/mounts.new" "$root/proc/mounts"
exit 0
)";

// Removes every occurrence of part. Each search resumes at the erase position, because the rest of
// the text has shifted left: "aabb" without "ab" becomes "ab", since the second pass searches "ab"
// from index 1 and finds nothing.
std::string Without(std::string text, const std::string& part) {
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
    text.erase(at, part.size());
  }
  return text;
}

}  // namespace

void WriteStandIns(const TempRoot& root) {
  // Mode 0755 lets the code under test run the scripts.
  root.Write("/sbin/sfdisk", kSfdisk, 0755);
  root.Write("/bin/mount", kMount, 0755);
  root.Write("/bin/umount", kUmount, 0755);
}

// The build phase is fixed at 3 here, while WriteSystem writes 1 for the installed system.
std::string PatchVersionText(int major, int minor, int build, long long extract, long long package,
                             long long indexdb, const std::string& unique) {
  return "unique=\"" + unique + "\"\nmajorversion=\"" + std::to_string(major) +
         "\"\nminorversion=\"" + std::to_string(minor) + "\"\nbuildphase=\"3\"\nbuildnumber=\"" +
         std::to_string(build) + "\"\nextractsize=\"" + std::to_string(extract) +
         "\"\npackageextractsize=\"" + std::to_string(package) + "\"\nindexdbextractsize=\"" +
         std::to_string(indexdb) + "\"\n";
}

DriverTest::DriverTest() {
  char cwd[4096];
  // Kept so the destructor can return to it; if getcwd fails, for example on a path longer than
  // the buffer, "/" is used instead.
  saved_cwd_ = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
  // patch_dir_ holds the host path, while MakeDir below takes the path inside the root.
  patch_dir_ = root_.Host("/volume1/upd@te");
  root_.MakeDir("/volume1/upd@te");
  root_.MakeDir("/tmp");
  root_.MakeDir("/proc");
  root_.MakeDir("/var/log");
  WriteStandIns(root_);
  // Gives the running system a default unique value before any test calls WriteSystem.
  root_.Write("/etc.defaults/vemoinfo.conf", "unique=\"VS-100\"\nsupportraid=\"no\"\n");
}

DriverTest::~DriverTest() {
  // The simulation ends before the directory is restored.
  sim_.reset();
  EXPECT_EQ(chdir(saved_cwd_.c_str()), 0);
}

void DriverTest::Start() {
  // The old simulation is destroyed before the new one is made, so the two never overlap.
  sim_.reset();
  sim_ = std::make_unique<ScopedSimulation>(root_);
  ASSERT_EQ(chdir(patch_dir_.c_str()), 0);
}

void DriverTest::WriteSystem(int major, int minor, int build, const std::string& unique,
                             const std::string& root) const {
  root_.Write(root + "/etc.defaults/vemoinfo.conf",
              "unique=\"" + unique + "\"\nsupportraid=\"no\"\n");
  root_.Write(root + "/etc.defaults/VERSION", "majorversion=\"" + std::to_string(major) +
                                                  "\"\nminorversion=\"" + std::to_string(minor) +
                                                  "\"\nbuildphase=\"1\"\nbuildnumber=\"" +
                                                  std::to_string(build) + "\"\n");
}

void DriverTest::WritePartition(int n, unsigned long long start, long long size) const {
  // The end sector is inclusive, start + size - 1: start 2048 and size 100 give "/dev/hda1 2048
  // 2147 100 83 Linux" in "sfdisk/hda1", the file the sfdisk script prints.
  root_.Write("/sfdisk/hda" + std::to_string(n),
              "/dev/hda" + std::to_string(n) + " " + std::to_string(start) + " " +
                  std::to_string(start + static_cast<unsigned long long>(size) - 1) + " " +
                  std::to_string(size) + " 83 Linux\n");
}

void DriverTest::WritePatchFile(const std::string& name, const std::string& contents) const {
  WriteHostFile(patch_dir_ + "/" + name, contents);
}

std::string DriverTest::Commands() const {
  return root_.Read("/commands.log");
}

std::string DriverTest::Log() const {
  // Strips the root's host path so messages read with the appliance's own paths.
  return Without(root_.Syslog(), root_.root());
}

ProgressWatch::ProgressWatch(const TempRoot& root) : path_(root.Host("/tmp/update.progress")) {
  // Any leftover file is removed, so mkfifo can create the FIFO.
  unlink(path_.c_str());
  EXPECT_EQ(mkfifo(path_.c_str(), 0644), 0) << path_;
  // A non-blocking open of the read end succeeds with no writer. Once it is open, a writer opening
  // the FIFO for writing does not block waiting for a reader.
  reader_.reset(open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  EXPECT_GE(reader_.get(), 0) << path_;
}

ProgressWatch::~ProgressWatch() {
  Stop();
}

std::vector<std::string> ProgressWatch::Stop() {
  // Reached after an earlier Stop, or when the open failed; returns the records already collected,
  // so the destructor's call adds nothing.
  if (reader_.get() < 0) {
    return records_;
  }
  std::string written;
  char buffer[4096];
  // Drains until read returns 0 (no writer holds the FIFO) or -1 (empty while a writer is still
  // open).
  for (ssize_t n; (n = read(reader_.get(), buffer, sizeof buffer)) > 0;) {
    written.append(buffer, static_cast<size_t>(n));
  }
  reader_.reset();
  unlink(path_.c_str());  // no later writer waits for a reader
  // Records are "<phase>:<value>:" padded with blanks.
  for (size_t at = written.find_first_not_of(' '); at != std::string::npos;
       at = written.find_first_not_of(' ', at)) {
    // A record runs from its first non-blank to its second colon, which is left out. "P:60:
    // P:61:" gives "P:60" and then "P:61". Text with no second colon is taken to the end, and
    // parsing stops.
    const size_t colon = written.find(':', at);
    const size_t end = colon == std::string::npos ? colon : written.find(':', colon + 1);
    const std::string record = written.substr(at, end - at);
    // Only a record equal to the last one kept is dropped, so a repeat separated by another record
    // is kept.
    if (records_.empty() || records_.back() != record) {
      records_.push_back(record);
    }
    if (end == std::string::npos) {
      break;
    }
    at = end + 1;
  }
  return records_;
}

}  // namespace vemo::testing
