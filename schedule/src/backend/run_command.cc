#include "backend/run_command.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend/command_words.h"
#include "core/error.h"
#include "core/log.h"
#include "core/proc.h"
#include "platform/env.h"
#include "platform/files.h"
#include "schedule/backend.h"

namespace vemo::schedule {
namespace {
constexpr char kSource[] = "run_command";
constexpr size_t kCommentMax = 3;
// The shell's search path when PATH is not set, and its exit status for a command not found.
constexpr char kDefaultPath[] = "/usr/local/bin:/usr/bin:/bin";
constexpr int kNotFound = 127;

void Comment(char* comment, int size, int value) {
  std::snprintf(comment, std::min(static_cast<size_t>(size), kCommentMax + 1), "%d", value);
}

// The program to run for the command word `name` in a simulated root: a path through
// the program rule, a bare name through the directories of PATH, each candidate through
// the rule as well. "" when there is none.
std::string FindProgram(const std::string& name) {
  const platform::Env* env = platform::Env::Current();
  if (name.find('/') != std::string::npos) {
    return env->Program(name);
  }
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : kDefaultPath;
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) {
      end = dirs.size();
    }
    const std::string dir = dirs.substr(start, end - start);
    start = end + 1;
    std::string program = dir.empty() ? "" : env->Program(dir + "/" + name);
    if (!program.empty() && platform::IsExecutableFile(platform::Path::Host(program))) {
      return program;
    }
  }
  return "";
}

// Runs `program` with `words` (words[0] stays its name) and the process's environment,
// and waits for it. Returns the wait status; a program that cannot be executed exits
// with 127, as through the shell. -1 when it cannot be started or waited for.
int RunProgram(const std::string& program, const std::vector<std::string>& words) {
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (const std::string& word : words) {
    // exec does not change the strings; its prototype predates const.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (!program.empty()) {
      execv(program.c_str(), argv.data());
    }
    _exit(kNotFound);
  }
  if (pid < 0) {
    return -1;
  }
  int status = 0;
  pid_t waited = -1;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  return waited < 0 ? -1 : status;
}

// Runs a task's command and returns its wait status as system(3) does, -1 when it
// cannot be started. On the appliance the shell runs it. In a simulated root no program
// under a protected folder may run from the host, which only holds when the command is
// one program with its arguments: it then runs without the shell, its program found
// through the program rule; any other command is refused (logged, -1).
int RunCommand(const char* command) {
  if (platform::Env::Current()->Root().empty()) {
    return VLIBCSystem(command);
  }
  std::vector<std::string> words;
  if (!CommandWords(command, &words)) {
    Log(LOG_ERR,
        "%s:%d In a simulated root a task's command must be one program with its "
        "arguments: [%s]",
        kSource, __LINE__, command);
    return -1;
  }
  return words.empty() ? 0 : RunProgram(FindProgram(words[0]), words);
}

}  // namespace

bool BeginRun(const VEMO_SCHED_TASK* task, const int* status, char* comment, int size,
              const char* source) {
  if (task == nullptr || status == nullptr || comment == nullptr || size <= 0) {
    InvalidArgument(source, __LINE__,
                    "((void *)0) != pTask && ((void *)0) != pStatus && ((void *)0) != szComment "
                    "&& 0 < cbComment");
    return false;
  }
  comment[0] = '\0';
  return true;
}

void RunAndClassify(const char* command, int* status, char* comment, int size) {
  const int result = RunCommand(command);
  if (result == 0) {
    *status = VEMO_SCHED_RUN_OK;
  } else if (result == -1) {
    *status = VEMO_SCHED_RUN_NOT_STARTED;
  } else if (WIFSIGNALED(result)) {
    *status = VEMO_SCHED_RUN_SIGNALED;
    Comment(comment, size, WTERMSIG(result));
  } else {
    *status = VEMO_SCHED_RUN_FAILED;
    Comment(comment, size, WEXITSTATUS(result));
  }
}

}  // namespace vemo::schedule
