/*
 * Runs a program with up to four arguments as a child and waits for its result. The argument list
 * stops at the first null argument, and the child's environment holds only PATH, or nothing when
 * PATH is unset. SIGCHLD stays waitable from the fork to the end of the wait. A result of -1 sets
 * the child error.
 */
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/proc.h"
#include "platform/env.h"
#include "proc/child_process.h"

namespace {
constexpr char kSource[] = "exec";
}  // namespace

int VLIBCExec(const char* szProg, const char* szArg1, const char* szArg2, const char* szArg3,
              const char* szArg4) {
  if (szProg == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  std::vector<const char*> args = {szProg};
  for (const char* arg : {szArg1, szArg2, szArg3, szArg4}) {
    if (arg == nullptr) {
      break;
    }
    args.push_back(arg);
  }
  std::vector<char*> argv = vemo::core::ArgVector(args);
  // The child sees PATH and nothing else.
  const char* path = std::getenv("PATH");
  // `path_entry` must outlive `envp`, which points into its buffer until the wait is over.
  std::string path_entry = path != nullptr ? std::string("PATH=") + path : std::string();
  std::vector<const char*> env;
  if (path != nullptr) {
    env.push_back(path_entry.c_str());
  }
  std::vector<char*> envp = vemo::core::ArgVector(env);
  const std::string program = vemo::platform::Env::Current()->Program(szProg);

  vemo::core::ChildSignalScope child_signal;
  pid_t pid = fork();
  if (pid == 0) {
    vemo::core::ExecChild(program.c_str(), argv.data(), envp.data());
  }
  int result = pid < 0 ? -1 : vemo::core::WaitChild(pid);
  if (result == -1) {
    VLIBCErrorSet(VLIBC_ERR_CHILD, kSource, __LINE__);
  }
  return result;
}
