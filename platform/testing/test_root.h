// Test support: a temporary simulated appliance root with its syslog capture file,
// files in it, the simulation installed for in-process tests, and the real binaries
// run in it.
#ifndef VEMO_TESTING_TEST_ROOT_H_
#define VEMO_TESTING_TEST_ROOT_H_

#include <sys/types.h>

#include <cstdint>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

namespace vemo::testing {

struct RunResult {
  int exit_status = -1;  // the exit code, or -1 when the program did not exit normally
  std::string out;       // standard output
  std::string err;       // standard error
};

class TempRoot {
 public:
  TempRoot();
  ~TempRoot();
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  // The root directory, and an appliance path beneath it.
  const std::string& root() const { return root_; }
  std::string Host(std::string_view appliance_path) const;
  // The syslog capture file (outside the root).
  const std::string& syslog_file() const { return syslog_file_; }

  // Writes a file beneath the root, creating its directories.
  void Write(std::string_view appliance_path, std::string_view contents, mode_t mode = 0644) const;
  void MakeDir(std::string_view appliance_path) const;
  std::string Read(std::string_view appliance_path) const;
  bool Exists(std::string_view appliance_path) const;
  // Every regular file beneath the root by appliance path, with its contents, but the
  // simulation's own (".sim.conf" and the journal of its disk).
  std::map<std::string, std::string> Files() const;

  // A power loss of the simulated appliance now (platform/power_cut.h), with no program
  // running in the root; a failure of the test when the root cannot be restored.
  void PowerCut() const;
  // What the appliance's boot does before the system's programs run again: the task
  // store "/usr/vemo/etc/scheduled_tasks", when there is one, copied to its working copy
  // "/tmp/scheduled_tasks".
  void Boot() const;

  // The captured syslog with source line numbers replaced by "N" ("file:123 " becomes
  // "file:N ", "[0x0900 file:45]" becomes "[0x0900 file:N]"), so that expectations do
  // not depend on where a message is written.
  std::string Syslog() const;

  // Runs a program with VEMO_SYSROOT and VEMO_SYSLOG_FILE naming this root; its
  // standard input is /dev/null. `env` adds "NAME=value" entries, each replacing the
  // variable of its name.
  RunResult Run(const std::string& program, const std::vector<std::string>& args,
                const std::vector<std::string>& env = {}) const;
  // Run in two halves, for a test that acts while the program runs: Start starts it
  // and returns its pid (-1, with a test failure, when it cannot be started); Wait
  // waits for it to end and returns its result. One program at a time per root.
  pid_t Start(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& env = {}) const;
  RunResult Wait(pid_t pid) const;

 private:
  std::string base_;
  std::string root_;
  std::string syslog_file_;
};

// Installs the simulation of a root as the process's environment for its lifetime.
class ScopedSimulation {
 public:
  explicit ScopedSimulation(const TempRoot& root);
  ~ScopedSimulation();
  ScopedSimulation(const ScopedSimulation&) = delete;
  ScopedSimulation& operator=(const ScopedSimulation&) = delete;

 private:
  std::unique_ptr<platform::Env> env_;
  platform::Env* previous_;
};

// Sets the process's TZ (and re-reads it) for its lifetime.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool had_;
  std::string old_;
};

// The bytes of a 32-bit value as they lie in memory, in the machine's byte order, as
// two lower-case hexadecimal digits each: how the simulated devices log a request
// argument's words.
std::string MemoryHex32(int32_t value);

// Reads a whole host file; "" when it cannot be read.
std::string ReadHostFile(const std::string& path);
// Writes a whole host file, creating its directories.
void WriteHostFile(const std::string& path, std::string_view contents, mode_t mode = 0644);

}  // namespace vemo::testing

#endif  // VEMO_TESTING_TEST_ROOT_H_
