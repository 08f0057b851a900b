/*
 * Implements the test helpers. TempRoot makes a private temporary folder that holds the simulated
 * root, a syslog capture file and the captured output of programs, then writes and reads files
 * beneath the root and runs binaries with environment variables naming both. Start and Wait share
 * the stdout and stderr files in that folder, so a second program started before the first is
 * waited for would overwrite its output. ScopedSimulation and ScopedTimeZone change process-wide
 * state (the installed Env and TZ) and restore it in their destructors.
 */
#include "test_root.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/power_cut.h"

extern char** environ;

namespace vemo::testing {

namespace fs = std::filesystem;

// Records whether TZ was set and copies its value into old_, because the pointer from getenv may
// not survive setenv. Calling tzset makes localtime and mktime use the new zone at once.
ScopedTimeZone::ScopedTimeZone(const char* zone) {
  const char* old = std::getenv("TZ");
  had_ = old != nullptr;
  old_ = had_ ? old : "";
  setenv("TZ", zone, 1);
  tzset();
}

// had_ tells "unset" apart from "set to an empty value", which old_ alone could not; an unset TZ
// is removed again rather than left empty.
ScopedTimeZone::~ScopedTimeZone() {
  if (had_) {
    setenv("TZ", old_.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// Copies through memcpy to read the value's own bytes. For the value 1, a little-endian machine
// gives "01000000" and a big-endian one gives "00000001".
std::string MemoryHex32(int32_t value) {
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  std::string hex;
  for (unsigned char byte : bytes) {
    // Three bytes: two hexadecimal digits and the terminating NUL.
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hex += digits;
  }
  return hex;
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

void WriteHostFile(const std::string& path, std::string_view contents, mode_t mode) {
  // Creates any missing parent folders, so a test can write a deep path in one call.
  fs::create_directories(fs::path(path).parent_path());
  {
    // The stream closes at the end of this block, so the mode is applied to the finished file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    EXPECT_TRUE(out.good()) << "cannot write " << path;
  }
  // The mode is set explicitly because creating the file through the stream applies the process
  // umask.
  chmod(path.c_str(), mode);
}

TempRoot::TempRoot() {
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. mkdtemp rewrites the X's in place, which is why
  // pattern.data() is passed.
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vemo.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
  }
  // base_ holds the root together with files that lie outside it (syslog, stdout, stderr), so a
  // program confined to the root does not see them.
  base_ = pattern;
  root_ = base_ + "/root";
  syslog_file_ = base_ + "/syslog";
  fs::create_directories(root_);
}

TempRoot::~TempRoot() {
  std::error_code ignored;
  // Tests make files read-only or unwritable; give everything back before removing.
  for (auto it = fs::recursive_directory_iterator(base_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Only real folders get owner read, write and search added, because remove_all must list and
    // unlink inside each one. A symlink is skipped because permissions set on it would apply to
    // its target. The error_code overloads keep the destructor from throwing.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(base_, ignored);
}

// Plain concatenation with no resolution: "/a/../b" names root_ + "/a/../b".
std::string TempRoot::Host(std::string_view appliance_path) const {
  return root_ + std::string(appliance_path);
}

void TempRoot::Write(std::string_view appliance_path, std::string_view contents,
                     mode_t mode) const {
  WriteHostFile(Host(appliance_path), contents, mode);
}

void TempRoot::MakeDir(std::string_view appliance_path) const {
  fs::create_directories(Host(appliance_path));
}

std::string TempRoot::Read(std::string_view appliance_path) const {
  return ReadHostFile(Host(appliance_path));
}

bool TempRoot::Exists(std::string_view appliance_path) const {
  struct stat st;
  // Uses lstat, so a dangling symbolic link still counts as existing.
  return lstat(Host(appliance_path).c_str(), &st) == 0;
}

std::map<std::string, std::string> TempRoot::Files() const {
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(root_); it != fs::recursive_directory_iterator();
       ++it) {
    // The key is the path with root_ stripped: root_ + "/etc/x" gives "/etc/x".
    const std::string path = it->path().string().substr(root_.size());
    if (path == "/.sim.journal") {
      // Skips the journal and, when the journal is a folder, everything inside it.
      it.disable_recursion_pending();
    } else if (it->is_regular_file() && path != "/.sim.conf") {
      // Only regular files are read, so folders do not appear in the map.
      files[path] = ReadHostFile(it->path().string());
    }
  }
  return files;
}

void TempRoot::PowerCut() const {
  // errno is printed alongside the failure for context.
  EXPECT_EQ(platform::PowerCut(platform::Path::Host(root_)), 0) << std::strerror(errno);
}

void TempRoot::Boot() const {
  struct stat st;
  // stat follows links. Only the permission bits (mask 07777) are carried over to the working
  // copy.
  if (stat(Host("/usr/vemo/etc/scheduled_tasks").c_str(), &st) == 0) {
    Write("/tmp/scheduled_tasks", Read("/usr/vemo/etc/scheduled_tasks"), st.st_mode & 07777);
  }
}

std::string TempRoot::Syslog() const {
  const std::string text = ReadHostFile(syslog_file_);
  // Characters that may end a source name just before the colon, as in "env.cc" or "task-runner".
  auto is_name = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // "name:123 " becomes "name:N ", and "name:123]" (an error state) "name:N]".
    if (text[i] == ':' && i > 0 && is_name(text[i - 1])) {
      // Scans the digits after the colon. In "env.cc:42 x", end stops at the space, three
      // characters past the colon.
      size_t end = i + 1;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
        ++end;
      }
      // Needs at least one digit followed by a space or ']'. Digits that end the text, or that are
      // followed by any other character, are kept as they are.
      if (end > i + 1 && end < text.size() && (text[end] == ' ' || text[end] == ']')) {
        out += 'N';
        // Moves i to the last digit, so the loop's ++i resumes at the following space or ']',
        // which is then copied unchanged.
        i = end - 1;
      }
    }
  }
  return out;
}

RunResult TempRoot::Run(const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& env) const {
  return Wait(Start(program, args, env));
}

pid_t TempRoot::Start(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env) const {
  std::vector<std::string> environment;
  // Copies this process's environment without the two variables that are set below, so the child
  // gets exactly one of each.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    if (text.rfind("VEMO_SYSROOT=", 0) != 0 && text.rfind("VEMO_SYSLOG_FILE=", 0) != 0) {
      environment.emplace_back(text);
    }
  }
  environment.push_back("VEMO_SYSROOT=" + root_);
  environment.push_back("VEMO_SYSLOG_FILE=" + syslog_file_);
  // An entry of `env` replaces the one of the same name (so a test can name another
  // root, or none with "VEMO_SYSROOT=").
  for (const std::string& entry : env) {
    // The prefix keeps its '=', so "VEMO_SYSROOT=" removes only that variable and leaves a longer
    // name such as VEMO_SYSROOT_X in place.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    environment.erase(std::remove_if(environment.begin(), environment.end(),
                                     [&](const std::string& e) { return e.rfind(name, 0) == 0; }),
                      environment.end());
    environment.push_back(entry);
  }

  // argv[0] is the program path itself, and both vectors passed to posix_spawn must end with
  // nullptr.
  std::vector<std::string> argv_strings = {program};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : argv_strings) {
    // These are pointers into argv_strings and environment, which must not change size while the
    // pointers are in use.
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& entry : environment) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);

  const std::string out_path = base_ + "/stdout";
  const std::string err_path = base_ + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input comes from /dev/null, so a program that reads input sees end of file instead of
  // waiting on the test's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Truncated on each start, which replaces the output of an earlier run in this root.
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so `program` must be a path. It reports failure through its
  // return value.
  int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    ADD_FAILURE() << "cannot run " << program;
    // Returning -1 makes Wait return the default RunResult: exit_status -1 with empty output.
    return -1;
  }
  return pid;
}

RunResult TempRoot::Wait(pid_t pid) const {
  RunResult result;
  // No process was started, so nothing is waited for and no files are read.
  if (pid < 0) {
    return result;
  }
  const std::string out_path = base_ + "/stdout";
  const std::string err_path = base_ + "/stderr";
  int status = 0;
  // Retries only when a signal interrupts the wait.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program that calls exit(3) gives 3, and one killed by a signal gives -1.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The files are read only after the child has ended, so they are complete.
  result.out = ReadHostFile(out_path);
  result.err = ReadHostFile(err_path);
  return result;
}

// Members initialise in declaration order, so env_ exists before Install is given it, and Install
// returns the Env it replaces.
ScopedSimulation::ScopedSimulation(const TempRoot& root)
    : env_(platform::NewSimulatedEnv(root.root(), root.syslog_file())),
      previous_(platform::Env::Install(env_.get())) {}

ScopedSimulation::~ScopedSimulation() {
  // Reinstalls the earlier Env in the destructor body, before env_ is destroyed, so the process
  // never points at a destroyed simulation.
  platform::Env::Install(previous_);
}

}  // namespace vemo::testing
