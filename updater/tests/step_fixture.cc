/*
 * Test support for the migration steps, built on TempRoot and its simulation. TakeLog strips
 * run-dependent text from the root's syslog capture and restarts the capture. WithUnreadableFile
 * forks a child that runs a body while one file under the root is unreadable to it, and turns the
 * child's exit status into the result. CronDaemon forks a sleeping process and publishes its pid
 * in the root's crond pid file, so that a step signalling the daemon reaches that process.
 * StoredTask loads a task through the scheduler library and prints its hash in the order of
 * parm_table.
 */
#include "step_fixture.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "schedule/task.h"

namespace vemo::testing {

std::string TakeLog(const TempRoot& root) {
  std::string text = root.Syslog();
  // Every occurrence of the root's path is erased, so host folders that differ between runs
  // disappear.
  for (size_t at; (at = text.find(root.root())) != std::string::npos;) {
    text.erase(at, root.root().size());
  }
  // Removing the file restarts the capture for the next call.
  std::filesystem::remove(root.syslog_file());
  std::string log;
  for (size_t i = 0; i < text.size(); ++i) {
    log += text[i];
    if (text[i] != '(') {
      continue;
    }
    size_t end = i + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
      ++end;
    }
    // Only "(" followed by one or more digits and ")" is replaced. "f(123)" becomes "f(N)", while
    // "()" and "(12a)" stay as they are.
    if (end > i + 1 && end < text.size() && text[end] == ')') {
      log += 'N';
      // With i on the last digit, the loop's ++i lands on ')', which is copied next.
      i = end - 1;
    }
  }
  return log;
}

int WithUnreadableFile(const TempRoot& root, const std::string& path,
                       const std::function<int()>& body) {
  // The child's exit code 100 marks a failed setup, so a body that returns 100 also yields -1.
  constexpr int kNotSetUp = 100;
  const std::string file = root.Host(path);
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0) {
      // Permissions bind only an ordinary user.
      const struct passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr) {
        _exit(kNotSetUp);
      }
      // Starting at the root's parent makes the root folder itself nobody's too, and lchown
      // changes the links themselves, not their targets.
      const std::filesystem::path base = std::filesystem::path(root.root()).parent_path();
      bool owned = lchown(base.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(base)) {
        owned = owned && lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
      }
      // The file goes back to root with mode 0600, so nobody cannot read it. The gid is dropped
      // before the uid, because once it has given up root the process may no longer change its
      // group.
      if (!owned || chown(file.c_str(), 0, 0) != 0 || chmod(file.c_str(), 0600) != 0 ||
          setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) {
        _exit(kNotSetUp);
      }
    } else if (chmod(file.c_str(), 0) != 0) {
      _exit(kNotSetUp);
    }
    // _exit ends the child without running the parent's copied exit handlers or test teardown.
    _exit(body());
  }
  int status = 0;
  // A failed fork, a failed wait or an abnormal end of the child all give -1.
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) == kNotSetUp) {
    return -1;
  }
  return WEXITSTATUS(status);
}

StepTest::StepTest() {
  root_.MakeDir("/tmp");
  // The simulated clock is pinned, so time-dependent steps see the same moment on every run.
  root_.Write("/.sim.conf", "now=2024-07-01 06:30\n");
}

CronDaemon::CronDaemon(const TempRoot& root) {
  pid_ = fork();
  if (pid_ == 0) {
    execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
    // 127 ends the child if exec fails.
    _exit(127);
  }
  root.Write("/var/run/crond.pid", std::to_string(pid_) + "\n");
}

CronDaemon::~CronDaemon() {
  Reloaded();
}

bool CronDaemon::Reloaded() {
  if (pid_ <= 0) {
    return false;
  }
  // A signal sent by a step has been delivered by now; anything else ends it here.
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  // Resetting the pid makes the destructor's call return at once.
  pid_ = -1;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP;
}

std::string StoredTask(long id) {
  std::unique_ptr<VEMO_SCHED_TASK, void (*)(PVEMO_SCHED_TASK)> task(VEMOSchedTaskAlloc(),
                                                                    VEMOSchedTaskFree);
  if (!task || VEMOSchedTaskLoad(id, task.get()) != 0) {
    return "";
  }
  VEMO_SZ_HASH* hash = VLIBCSzHashAlloc(1024);
  std::string text;
  if (hash != nullptr && VEMOSchedInitHashFromTask(&hash, task.get()) == 0) {
    // parm_table ends at the entry with an empty key.
    for (const VEMO_SCHED_PARM* parm = parm_table; parm->szKey[0] != '\0'; ++parm) {
      const char* value = VLIBCSzHashGetValue(hash, parm->szKey);
      if (value != nullptr) {
        // For "cmd", the task's Cmd field is printed instead of the hash's value.
        text += std::string(parm->szKey) + "=" +
                (std::string(parm->szKey) == "cmd" ? task->Cmd : value) + "\n";
      }
    }
  }
  VLIBCSzHashFree(hash);
  return text;
}

}  // namespace vemo::testing
