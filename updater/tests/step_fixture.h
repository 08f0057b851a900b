// Test support for the migration steps: a simulated root for steps run in the process,
// their syslog lines without what changes from run to run, a stand-in of the cron daemon (a process
// the test starts, whose pid is in the root's "/var/run/crond.pid") that tells whether it was asked
// to reload, the stored tasks read back through the scheduler, and a file that a step
// cannot read.
#ifndef VEMO_UPDATER_TESTS_STEP_FIXTURE_H_
#define VEMO_UPDATER_TESTS_STEP_FIXTURE_H_

#include <sys/types.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "test_root.h"

namespace vemo::testing {

// The root's captured syslog without the root's path and with line numbers replaced by
// "N" (also in "name(123): " and "name (123) "); the capture starts anew.
std::string TakeLog(const TempRoot& root);

// Steps run in the process against a simulated root that has "/tmp" (for the named
// locks) and the clock setting "now".
class StepTest : public ::testing::Test {
 protected:
  StepTest();

  std::string TakeLog() { return vemo::testing::TakeLog(root_); }

  TempRoot root_;
  ScopedSimulation sim_{root_};
};

class CronDaemon {
 public:
  // Starts the process and writes its pid to the root's pid file.
  explicit CronDaemon(const TempRoot& root);
  // Ends the process if it still runs.
  ~CronDaemon();
  CronDaemon(const CronDaemon&) = delete;
  CronDaemon& operator=(const CronDaemon&) = delete;

  // Whether the process was ended by SIGHUP; after this call it has ended either way.
  bool Reloaded();

 private:
  pid_t pid_ = -1;
};

// Runs `body` in a child process that cannot read the root's file `path`, though it
// may change everything else beneath the root's folder: as the user nobody, owning all
// but that file (mode 0600, root's), when the test runs as root; else with the file's
// mode 0. Returns body's result, or -1 when the child could not be set up.
int WithUnreadableFile(const TempRoot& root, const std::string& path,
                       const std::function<int()>& body);

// The stored task `id` in the persisted text form, one "key=value" line per key in the
// scheduler's key order (the command decoded); "" when it cannot be read.
std::string StoredTask(long id);

}  // namespace vemo::testing

#endif  // VEMO_UPDATER_TESTS_STEP_FIXTURE_H_
