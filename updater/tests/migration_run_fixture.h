// A simulated appliance for the black-box tests of the migration steps: a root holding
// an older build's configuration, in which `updater -c EVENT -p VERSION_FILE` runs.
#ifndef VEMO_UPDATER_TESTS_MIGRATION_RUN_FIXTURE_H_
#define VEMO_UPDATER_TESTS_MIGRATION_RUN_FIXTURE_H_

#include <string>

#include <gtest/gtest.h>

#include "test_root.h"

namespace vemo::testing {

class MigrationRunTest : public ::testing::Test {
 protected:
  MigrationRunTest();

  // Runs "updater -c <event> -p /old/VERSION" after an upgrade from `build`, with the
  // syslog emptied first. Returns the exit status.
  int Migrate(const std::string& event, int build);

  // The syslog of the last run without its first two lines (the start and the installed
  // build) and without the root's path.
  std::string StepLog() const;

  TempRoot root_;
};

}  // namespace vemo::testing

#endif  // VEMO_UPDATER_TESTS_MIGRATION_RUN_FIXTURE_H_
