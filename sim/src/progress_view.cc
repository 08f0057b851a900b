#include "sim/progress_view.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/key_value.h"
#include "platform/env.h"
#include "platform/handles.h"

extern char** environ;

namespace vemo::sim {
namespace {

constexpr char kProgressFile[] = "/tmp/update.progress";
constexpr char kMessageFile[] = "/tmp/update.message";
constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr int kBarWidth = 40;

// The progress record, read under a shared lock so that it is never half-written;
// "" when the file is missing or its lock is busy.
std::string ReadProgress() {
  const std::string path = platform::Env::Current()->Resolve(kProgressFile);
  platform::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0 || flock(fd.get(), LOCK_SH | LOCK_NB) != 0) {
    return "";
  }
  char buffer[32];
  ssize_t n = read(fd.get(), buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
}

// What identifies a version of a file: its modification time and size ("" if missing).
std::string FileStamp(const char* appliance_path) {
  struct stat st;
  if (stat(platform::Env::Current()->Resolve(appliance_path).c_str(), &st) != 0) {
    return "";
  }
  return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "/" +
         std::to_string(st.st_size);
}

std::string UserMessage() {
  char text[1024] = "";
  return VLIBCFileGetKeyValue(kMessageFile, "extramsg", text, sizeof text, 0) > 0 ? text : "";
}

bool IsFinal(const ProgressRecord& record) {
  return record.phase == 'R' || record.value < 0;
}

class View {
 public:
  View(std::FILE* out, bool live)
      : out_(out),
        live_(live),
        progress_stamp_(FileStamp(kProgressFile)),
        message_stamp_(FileStamp(kMessageFile)) {}

  // Draws the record when it changed; true once a record of this run was seen.
  void Poll() {
    std::string text = ReadProgress();
    ProgressRecord record;
    if (!ParseProgress(text, &record)) {
      return;
    }
    if (!changed_ && FileStamp(kProgressFile) == progress_stamp_) {
      return;  // a record of an earlier run
    }
    changed_ = true;
    if (drawn_ && record.phase == last_.phase && record.value == last_.value) {
      return;
    }
    last_ = record;
    drawn_ = true;
    std::fprintf(out_, live_ ? "\r%s\033[K" : "%s\n", ProgressLine(record).c_str());
    std::fflush(out_);
  }

  bool Ended() const { return drawn_ && IsFinal(last_); }

  // The outcome lines; `status` is the program's exit status, or -1 without one.
  void Finish(int status) {
    Poll();
    if (live_ && drawn_) {
      std::fputc('\n', out_);
    }
    if (!drawn_) {
      std::fprintf(out_, "No progress was reported.\n");
    } else if (last_.phase == 'R' && last_.value >= 0) {
      std::fprintf(out_, "Outcome: the update has been completed.\n");
    } else if (last_.value < 0) {
      std::fprintf(out_, "Outcome: the update failed in phase %c (%s) with error %d.\n",
                   last_.phase, PhaseName(last_.phase), -last_.value);
    } else {
      std::fprintf(out_, "Outcome: the update stopped in phase %c (%s) at %d%%.\n", last_.phase,
                   PhaseName(last_.phase), last_.value);
    }
    if (FileStamp(kMessageFile) != message_stamp_) {
      std::string message = UserMessage();
      if (!message.empty()) {
        std::fprintf(out_, "Message for the user: %s\n", message.c_str());
      }
    }
    if (status >= 0) {
      std::fprintf(out_, "Exit status: %d\n", status);
    }
    std::fflush(out_);
  }

  bool Completed() const { return drawn_ && last_.phase == 'R' && last_.value >= 0; }

 private:
  std::FILE* out_;
  bool live_;
  std::string progress_stamp_;
  std::string message_stamp_;
  bool changed_ = false;
  bool drawn_ = false;
  ProgressRecord last_;
};

// Starts the command with VEMO_SYSROOT naming the root; -1 with errno when it cannot
// be started.
pid_t Start(const std::vector<std::string>& command) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "VEMO_SYSROOT=", 13) != 0) {
      environment.emplace_back(*entry);
    }
  }
  environment.push_back("VEMO_SYSROOT=" + platform::Env::Current()->Root());
  std::vector<char*> envp;
  for (std::string& entry : environment) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);
  std::vector<std::string> args = command;
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data());
  if (error != 0) {
    errno = error;
    return -1;
  }
  return pid;
}

}  // namespace

bool ParseProgress(const std::string& text, ProgressRecord* record) {
  if (text.size() < 4 || text[1] != ':' || PhaseName(text[0])[0] == '\0') {
    return false;
  }
  char* end = nullptr;
  long value = std::strtol(text.c_str() + 2, &end, 10);
  if (end == text.c_str() + 2 || *end != ':' || value < -1000 || value > 1000) {
    return false;
  }
  record->phase = text[0];
  record->value = static_cast<int>(value);
  return true;
}

const char* PhaseName(char phase) {
  switch (phase) {
    case 'A':
      return "start and pre-check";
    case 'P':
      return "flash plan, backup and write";
    case 'C':
      return "staging and configuration";
    case 'R':
      return "completed";
    default:
      return "";
  }
}

std::string ProgressLine(const ProgressRecord& record) {
  // Shares of the whole bar: pre-check 10%, flash 70%, staging 20%.
  int percent = 0;
  const int value = record.value < 0 ? 0 : std::min(record.value, 100);
  switch (record.phase) {
    case 'A':
      percent = value / 10;
      break;
    case 'P':
      percent = 10 + value * 70 / 100;
      break;
    case 'C':
      percent = 80 + value * 20 / 100;
      break;
    default:
      percent = 100;
  }
  std::string bar(kBarWidth, '-');
  bar.replace(0, static_cast<size_t>(percent * kBarWidth / 100),
              static_cast<size_t>(percent * kBarWidth / 100), '#');
  char line[160];
  if (record.value < 0) {
    std::snprintf(line, sizeof line, "%c %s: FAILED with error %d", record.phase,
                  PhaseName(record.phase), -record.value);
  } else {
    std::snprintf(line, sizeof line, "[%s] %3d%%  %c %s (%d)", bar.c_str(), percent, record.phase,
                  PhaseName(record.phase), record.value);
  }
  return line;
}

int WatchUpdate(const std::vector<std::string>& command, std::FILE* out, bool live) {
  View view(out, live);
  if (command.empty()) {
    while (!view.Ended()) {
      view.Poll();
      std::this_thread::sleep_for(kPollInterval);
    }
    view.Finish(-1);
    return view.Completed() ? 0 : 1;
  }
  pid_t pid = Start(command);
  if (pid < 0) {
    std::fprintf(out, "cannot start %s: %s\n", command[0].c_str(), std::strerror(errno));
    return 127;
  }
  int wait_status = 0;
  while (waitpid(pid, &wait_status, WNOHANG) == 0) {
    view.Poll();
    std::this_thread::sleep_for(kPollInterval);
  }
  int status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  view.Finish(status);
  return status;
}

}  // namespace vemo::sim
