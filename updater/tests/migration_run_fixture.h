// A simulated appliance for the black-box tests of the migration steps: a root holding
// an older build's configuration, in which `updater -c EVENT -p VERSION_FILE` runs.
//
// Every such test starts from the baseline appliance: the least configuration under
// which every row of both step tables succeeds at every event and installed build and
// leaves the files as they are, but for the TFTP firewall service definition, which the
// rows up to its build write. A test then adds its own files, so that it sees only its
// own steps at work. A step that needs more of the appliance to succeed, or that would
// change the baseline, adds its files to BaselineFiles().
#ifndef VEMO_UPDATER_TESTS_MIGRATION_RUN_FIXTURE_H_
#define VEMO_UPDATER_TESTS_MIGRATION_RUN_FIXTURE_H_

#include <sys/resource.h>

#include <csignal>
#include <map>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "test_root.h"

namespace vemo::testing {

// The baseline's files by appliance path, with their contents.
const std::map<std::string, std::string>& BaselineFiles();

// Writes the baseline into `root`: its files, and "/tmp" for the named locks.
void WriteBaseline(const TempRoot& root);

// The baseline's contents of the file `path` followed by `lines`: a test's own keys in a
// file that the baseline holds already (the settings file above all).
std::string WithBaseline(const std::string& path, std::string_view lines);

// Every regular file beneath the root with its contents, but those in "/tmp" (the named
// locks, the updater's progress file) and the simulation's own.
std::map<std::string, std::string> ApplianceFiles(const TempRoot& root);

// For its lifetime, the programs this process starts cannot make a file longer than
// `bytes`: a write beyond it fails, as on a disk without room for it.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &old_);
    const struct rlimit limit = {bytes, old_.rlim_max};
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, handler_);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  void (*handler_)(int);
  struct rlimit old_ = {};
};

class MigrationRunTest : public ::testing::Test {
 protected:
  MigrationRunTest();

  // Runs "updater -c <event> -p /old/VERSION" after an upgrade from `build`, with the
  // syslog emptied first. Returns the exit status.
  int Migrate(const std::string& event, int build);

  // The syslog of the last run without its first two lines (the start and the installed
  // build) and without the root's path.
  std::string StepLog() const;

  // The settings file "/etc/vemoinfo.conf" of the baseline with `keys` after its own.
  static std::string Settings(std::string_view keys);

  TempRoot root_;
};

}  // namespace vemo::testing

#endif  // VEMO_UPDATER_TESTS_MIGRATION_RUN_FIXTURE_H_
