/*
 * Builds the simulated appliance for the updater program's black-box tests and reads back what a
 * run leaves behind. MakeAppliance must come first: it lays out the flash, writes the installed
 * system's files, links the program into the patch directory, writes the patch files and opens the
 * progress FIFO. ProgressRecords drains that FIFO into progress_bytes_, which keeps growing across
 * calls until the next MakeAppliance, and then splits the bytes into records. Simulate and
 * UpdateLog only rewrite or filter files beneath the root.
 */
#include "program_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/handles.h"

namespace vemo::testing {

void ProgramTest::MakeAppliance(const std::vector<FlashPartition>& layout,
                                const std::string& unique) {
  MakeFlash(layout);
  root_.MakeDir("/initrd");
  root_.MakeDir("/var/log");
  WriteStandIns(root_);
  // A RAID model: the system partition "/dev/md0" of 16 MB (a sparse file).
  root_.Write("/etc.defaults/vemoinfo.conf", "unique=\"" + unique + "\"\nsupportraid=\"yes\"\n");
  root_.Write("/dev/md0", "");
  EXPECT_EQ(truncate(root_.Host("/dev/md0").c_str(), 16 << 20), 0);
  root_.Write("/etc.defaults/VERSION",
              "majorversion=\"4\"\nminorversion=\"0\"\nbuildphase=\"1\"\nbuildnumber=\"3000\"\n");
  root_.Write("/proc/mounts", "/dev/md2 /volume1 ext4 rw 0 0\n");
  Simulate("free./volume1=1073741824");

  program_ = patch_dir_ + "/updater";
  // The program is a symlink to the built binary, so each run executes the real updater from
  // inside the patch directory.
  EXPECT_EQ(symlink(UPDATER_BINARY, program_.c_str()), 0);
  WritePatchFile("VERSION", PatchVersionText(4, 1, 3202, 1000, 1000, 10, unique));
  // 5 * kBlock + 100 bytes, so the kernel image ends partway into its sixth block, while rd.bin
  // fills exactly three blocks.
  zimage_ = Image(5 * kBlock + 100, 'Z');
  rdbin_ = Image(3 * kBlock, 'D');
  WritePatchFile("zImage", zimage_);
  WritePatchFile("rd.bin", rdbin_);

  const std::string progress = root_.Host("/tmp/update.progress");
  // The read end is opened with O_NONBLOCK, so open returns without waiting for a writer and later
  // reads return at once when the FIFO is empty.
  EXPECT_EQ(mkfifo(progress.c_str(), 0644), 0);
  progress_ = platform::UniqueFd(open(progress.c_str(), O_RDONLY | O_NONBLOCK));
  // Clears any bytes left from an earlier appliance, so records count only from this
  // MakeAppliance.
  progress_bytes_.clear();
  EXPECT_GE(progress_.get(), 0);
}

void ProgramTest::Simulate(const std::string& lines) const {
  // The new lines go before the file's old text, so with the first definition winning, a later
  // Simulate overrides an earlier one for the same key.
  root_.Write("/.sim.conf", lines + "\n" + root_.Read("/.sim.conf"));
}

void ProgramTest::WritePatchFile(const std::string& name, const std::string& contents) const {
  WriteHostFile(patch_dir_ + "/" + name, contents);
}

std::string ProgramTest::Compressed(const std::string& text) {
  const std::string path = ::testing::TempDir() + "updater_archive.xz";
  const std::string plain = ::testing::TempDir() + "updater_archive";
  WriteHostFile(plain, text);
  // Goes through the shell; xz must be on PATH, and each call overwrites the same two files under
  // the test temp dir.
  EXPECT_EQ(std::system(("xz -c " + plain + " > " + path).c_str()), 0);
  return ReadHostFile(path);
}

RunResult ProgramTest::RunUpdater(const std::vector<std::string>& args,
                                  const std::string& program) {
  return root_.Run(program.empty() ? program_ : program, args);
}

std::vector<std::string> ProgramTest::ProgressRecords() {
  char buffer[4096];
  // Reads until read returns 0 or -1; on the non-blocking FIFO an empty pipe gives -1, which ends
  // the loop.
  for (ssize_t n; (n = read(progress_.get(), buffer, sizeof buffer)) > 0;) {
    progress_bytes_.append(buffer, static_cast<size_t>(n));
  }
  const std::string& bytes = progress_bytes_;
  // Records are "<letter>:<value>:" followed by blanks.
  std::vector<std::string> records;
  size_t at = 0;
  // A record ends at its second ':', and the spaces after it are skipped; for example "P:10:
  // S:1:" gives "P:10:" and "S:1:". find_first_not_of returns npos after the trailing blanks,
  // which ends the loop.
  while (at < bytes.size()) {
    const size_t first = bytes.find(':', at);
    const size_t second = first == std::string::npos ? first : bytes.find(':', first + 1);
    // Bytes with fewer than two colons left are reported as a test failure, and parsing stops
    // there.
    if (second == std::string::npos) {
      ADD_FAILURE() << "bad progress bytes: " << bytes.substr(at);
      break;
    }
    records.push_back(bytes.substr(at, second + 1 - at));
    at = bytes.find_first_not_of(' ', second + 1);
  }
  return records;
}

std::string ProgramTest::UpdateLog() const {
  std::string log;
  const std::string text = root_.Read("/var/log/vemoupdate.log");
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(at, end - at);
    const size_t tab = line.find('\t');
    // Drops each line's text up to its first tab, which holds the time stamp. Lines without a tab
    // are kept whole, and a last line without '\n' is kept too.
    log += tab == std::string::npos ? line : line.substr(tab + 1);
    at = end;
  }
  return log;
}

}  // namespace vemo::testing
