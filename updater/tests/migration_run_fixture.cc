#include "migration_run_fixture.h"

#include <filesystem>

namespace vemo::testing {

MigrationRunTest::MigrationRunTest() {
  root_.MakeDir("/tmp");
  root_.MakeDir("/var/log");
}

int MigrationRunTest::Migrate(const std::string& event, int build) {
  root_.Write("/old/VERSION",
              "majorversion=\"4\"\nbuildnumber=\"" + std::to_string(build) + "\"\n");
  std::filesystem::remove(root_.syslog_file());
  return root_.Run(UPDATER_BINARY, {"-c", event, "-p", "/old/VERSION"}).exit_status;
}

std::string MigrationRunTest::StepLog() const {
  std::string log = root_.Syslog();
  for (size_t at; (at = log.find(root_.root())) != std::string::npos;) {
    log.erase(at, root_.root().size());
  }
  for (int line = 0; line < 2; ++line) {
    const size_t end = log.find('\n');
    EXPECT_NE(end, std::string::npos) << log;
    log.erase(0, end == std::string::npos ? log.size() : end + 1);
  }
  return log;
}

}  // namespace vemo::testing
