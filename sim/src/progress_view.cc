#include "sim/progress_view.h"

#include <fcntl.h>
#include <poll.h>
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
#include "platform/files.h"
#include "platform/handles.h"
#include "updater/flash_report.h"
#include "updater/mtd.h"
#include "updater/status_files.h"

extern char** environ;

namespace vemo::sim {
namespace {

constexpr char kProgressFile[] = "/tmp/update.progress";
constexpr char kMessageFile[] = "/tmp/update.message";
constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr int kBarWidth = 30;

// What identifies a version of a file: its modification time and size.
std::string Stamp(const struct stat& st) {
  return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "/" +
         std::to_string(st.st_size);
}

// The stamp of a file, "" if it is missing.
std::string FileStamp(const char* appliance_path) {
  struct stat st;
  return platform::StatFile(platform::Path::Appliance(appliance_path), &st) == 0 ? Stamp(st) : "";
}

// The progress record, read under a shared lock so that it is never half-written, and
// in `stamp` the stamp of the file taken before the read: a record written after the
// stamp changes it again, so text and stamp never pair an old stamp with a new record.
// "" when the file is missing or its lock is busy.
std::string ReadProgress(std::string* stamp) {
  platform::File file = platform::File::Open(platform::Path::Appliance(kProgressFile), O_RDONLY);
  struct stat st;
  if (!file || file.Lock(LOCK_SH | LOCK_NB) != 0 || file.Status(&st) != 0) {
    return "";
  }
  *stamp = Stamp(st);
  char buffer[32];
  ssize_t n = file.Read(buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
}

std::string UserMessage() {
  char text[1024] = "";
  return VLIBCFileGetKeyValue(kMessageFile, "extramsg", text, sizeof text, 0) > 0 ? text : "";
}

bool IsFinal(const ProgressRecord& record) {
  return record.phase == 'R' || record.value < 0;
}

// The index in gPartitionDevices of the flash partition whose device was changed last
// since `since`, or -1.
int LastWrittenPartition(const timespec& since) {
  int written = -1;
  timespec newest = since;
  for (int i = 0; gPartitionDevices[i].device != nullptr; ++i) {
    struct stat st;
    if (platform::StatFile(platform::Path::Appliance(gPartitionDevices[i].device), &st) == 0 &&
        (st.st_mtim.tv_sec > newest.tv_sec ||
         (st.st_mtim.tv_sec == newest.tv_sec && st.st_mtim.tv_nsec > newest.tv_nsec))) {
      newest = st.st_mtim;
      written = i;
    }
  }
  return written;
}

// A program's output stream, passed on line by line.
struct OutputPipe {
  platform::UniqueFd fd;
  std::FILE* to;
  std::string pending;
};

class View {
 public:
  View(std::FILE* out, bool live)
      : out_(out),
        live_(live),
        progress_stamp_(FileStamp(kProgressFile)),
        message_stamp_(FileStamp(kMessageFile)) {
    updater::InstallFlashTables();
    clock_gettime(CLOCK_REALTIME, &started_);
  }

  // Draws the record when it changed.
  void Poll() {
    std::string stamp;
    std::string text = ReadProgress(&stamp);
    ProgressRecord record;
    if (!ParseProgress(text, &record)) {
      return;
    }
    if (!changed_ && stamp == progress_stamp_) {
      return;  // a record of an earlier run
    }
    changed_ = true;
    std::string written;
    const int index =
        record.phase == 'P' && record.value >= 20 ? LastWrittenPartition(started_) : -1;
    if (index >= 0) {
      const PartitionDevice& partition = gPartitionDevices[index];
      written = std::string(partition.name) + " (" + partition.device + ")";
      // The update writes the partitions in table order; going back is the rollback.
      if (std::strcmp(partition.device, gszDevMtdPartition) != 0) {
        restoring_ = restoring_ || index < highest_written_;
        highest_written_ = std::max(highest_written_, index);
      }
    }
    const std::string line = ProgressLine(record, StepText(record, written, restoring_));
    if (line == line_) {
      return;
    }
    last_ = record;
    line_ = line;
    std::fprintf(out_, live_ ? "\r%s\033[K" : "%s\n", line_.c_str());
    std::fflush(out_);
  }

  bool Started() const { return !line_.empty(); }
  bool Ended() const { return Started() && IsFinal(last_); }

  // Writes a line of the program's output to `stream`, above the bar on a terminal.
  void Output(std::FILE* stream, const std::string& text) {
    const bool over_bar = live_ && Started();
    if (over_bar) {
      std::fputs("\r\033[K", out_);
      std::fflush(out_);
    }
    std::fprintf(stream, "%s\n", text.c_str());
    std::fflush(stream);
    if (over_bar) {
      std::fprintf(out_, "%s", line_.c_str());
      std::fflush(out_);
    }
  }

  // The outcome lines; `status` is the program's exit status, or -1 without one.
  void Finish(int status) {
    Poll();
    if (live_ && Started()) {
      std::fputc('\n', out_);
    }
    if (!Started()) {
      std::fprintf(out_, "No progress was reported.\n");
    } else if (last_.phase == 'R' && last_.value >= 0) {
      std::fprintf(out_, "Outcome: the update has been completed.\n");
    } else if (last_.value < 0) {
      std::fprintf(out_, "Outcome: the update failed in phase %c (%s) with error %d.\n",
                   last_.phase, UPDTProgressPhaseName(last_.phase), -last_.value);
    } else {
      std::fprintf(out_, "Outcome: the update stopped in phase %c (%s) at %d%%.\n", last_.phase,
                   UPDTProgressPhaseName(last_.phase), last_.value);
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

  bool Completed() const { return Started() && last_.phase == 'R' && last_.value >= 0; }

  // Passes on the complete lines waiting in the pipes (and, at `end`, the rest); waits
  // up to `wait` for output first.
  void Drain(OutputPipe* pipes, size_t count, std::chrono::milliseconds wait, bool end) {
    std::vector<pollfd> polled;
    for (size_t i = 0; i < count; ++i) {
      polled.push_back({pipes[i].fd.get(), POLLIN, 0});
    }
    if (poll(polled.data(), polled.size(), static_cast<int>(wait.count())) <= 0 && !end) {
      return;
    }
    for (size_t i = 0; i < count; ++i) {
      OutputPipe& pipe = pipes[i];
      char buffer[4096];
      ssize_t n = 0;
      while (pipe.fd.get() >= 0 && (n = read(pipe.fd.get(), buffer, sizeof buffer)) > 0) {
        pipe.pending.append(buffer, static_cast<size_t>(n));
      }
      if (n == 0) {
        pipe.fd.reset();  // the program closed it: polled no more
      }
      for (size_t newline = 0; (newline = pipe.pending.find('\n')) != std::string::npos;) {
        Output(pipe.to, pipe.pending.substr(0, newline));
        pipe.pending.erase(0, newline + 1);
      }
      if (end && !pipe.pending.empty()) {
        Output(pipe.to, pipe.pending);
        pipe.pending.clear();
      }
    }
  }

 private:
  std::FILE* out_;
  bool live_;
  std::string progress_stamp_;
  std::string message_stamp_;
  timespec started_{};
  bool changed_ = false;
  int highest_written_ = -1;  // the last partition in table order seen written
  bool restoring_ = false;    // a partition before it was written again: the rollback
  std::string line_;          // the line drawn last
  ProgressRecord last_;
};

// Starts the command with VEMO_SYSROOT naming the root and its standard output and
// error on the write ends of `out` and `err`; -1 with errno when it cannot be started.
pid_t Start(const std::vector<std::string>& command, int out, int err) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "VEMO_SYSROOT=", 13) != 0) {
      environment.emplace_back(*entry);
    }
  }
  environment.push_back("VEMO_SYSROOT=" + platform::Env::Current()->Root());
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& entry : environment) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);
  std::vector<std::string> args = command;
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  pid_t pid = -1;
  int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return pid;
}

// A pipe whose read end does not block and is not inherited; false on failure.
bool OpenPipe(platform::UniqueFd* read_end, platform::UniqueFd* write_end) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return false;
  }
  *read_end = platform::UniqueFd(fds[0]);
  *write_end = platform::UniqueFd(fds[1]);
  return fcntl(fds[0], F_SETFL, O_NONBLOCK) == 0;
}

}  // namespace

bool ParseProgress(const std::string& text, ProgressRecord* record) {
  if (text.size() < 4 || text[1] != ':' || UPDTProgressPhaseName(text[0])[0] == '\0') {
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

std::string StepText(const ProgressRecord& record, const std::string& written, bool restoring) {
  switch (record.phase) {
    case 'A':
      return "checking the patch";
    case 'P':
      if (record.value < 10) {
        return "reading the flash directory";
      }
      if (record.value < 20) {
        return "planning the flash";
      }
      if (!written.empty()) {
        if (written.find(gszDevMtdPartition) != std::string::npos) {
          return "rewriting the flash directory";
        }
        return (restoring ? "restoring " : "writing ") + written;
      }
      return "backing up the flash";
    case 'C':
      return record.value < 70    ? "unpacking the system archive"
             : record.value < 100 ? "staging the packages"
                                  : "migrating the configuration";
    default:
      return UPDTProgressPhaseName(record.phase);
  }
}

std::string ProgressLine(const ProgressRecord& record, const std::string& step) {
  if (record.value < 0) {
    return std::string("FAILED in ") + UPDTProgressPhaseName(record.phase) + " with error " +
           std::to_string(-record.value);
  }
  // Shares of the whole bar: pre-check 10%, flash 70%, staging 20%.
  int percent = 0;
  const int value = std::min(record.value, 100);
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
  const size_t filled = static_cast<size_t>(percent * kBarWidth / 100);
  char head[16];
  std::snprintf(head, sizeof head, "] %3d%%  ", percent);
  return "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + head + step;
}

int WatchUpdate(const std::vector<std::string>& command, std::FILE* out, bool live) {
  View view(out, live);
  if (command.empty()) {
    std::fprintf(out, "Waiting for an update to start in %s (Ctrl-C ends the view)...\n",
                 platform::Env::Current()->Root().c_str());
    std::fflush(out);
    while (!view.Ended()) {
      view.Poll();
      std::this_thread::sleep_for(kPollInterval);
    }
    view.Finish(-1);
    return view.Completed() ? 0 : 1;
  }
  OutputPipe pipes[2] = {{platform::UniqueFd(), out, ""}, {platform::UniqueFd(), stderr, ""}};
  platform::UniqueFd out_end;
  platform::UniqueFd err_end;
  if (!OpenPipe(&pipes[0].fd, &out_end) || !OpenPipe(&pipes[1].fd, &err_end)) {
    std::fprintf(stderr, "vemosim watch: cannot make a pipe: %s\n", std::strerror(errno));
    return 127;
  }
  pid_t pid = Start(command, out_end.get(), err_end.get());
  if (pid < 0) {
    std::fprintf(stderr, "vemosim watch: cannot start %s: %s\n", command[0].c_str(),
                 std::strerror(errno));
    return 127;
  }
  out_end = platform::UniqueFd();
  err_end = platform::UniqueFd();
  int wait_status = 0;
  while (waitpid(pid, &wait_status, WNOHANG) == 0) {
    view.Poll();
    view.Drain(pipes, 2, kPollInterval, false);
  }
  view.Poll();
  view.Drain(pipes, 2, std::chrono::milliseconds(0), true);
  int status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  view.Finish(status);
  return status;
}

}  // namespace vemo::sim
