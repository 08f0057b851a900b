#include "backend/crontab_task_lines.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/error.h"
#include "core/file_rewrite.h"
#include "core/line_reader.h"
#include "core/lock_file.h"
#include "platform/file.h"
#include "platform/path.h"
#include "schedule/backend.h"
#include "schedule/crontab.h"

namespace vemo::schedule {
namespace {

constexpr char kSource[] = "vemoschedule_sync";
constexpr int kCronLineSize = 8192;
constexpr std::string_view kRunId = VEMO_SCHED_TASK_PROGRAM " --run id=";

// The task ID at the end of a task line (without its line break); false for a line of
// another form.
bool LineId(std::string_view text, long* id) {
  const size_t at = text.rfind(kRunId);
  if (at == std::string_view::npos) {
    return false;
  }
  const std::string digits(text.substr(at + kRunId.size()));
  char* end = nullptr;
  errno = 0;
  *id = std::strtol(digits.c_str(), &end, 10);
  return !digits.empty() && *end == '\0' && errno == 0;
}

// Reads the crontab into `old`, its lines that do not name the task program into `kept`
// and its task lines into `task_lines`; false after a read error.
bool ReadCrontab(std::FILE* in, std::string* old, std::string* kept,
                 std::vector<TaskLine>* task_lines) {
  core::LineReader lines(in);
  std::string_view line;
  while (lines.Next(&line)) {
    old->append(line);
    // A line is looked at up to its first NUL, as the C string functions see it.
    if (std::strstr(line.data(), VEMO_SCHED_TASK_PROGRAM) == nullptr) {
      kept->append(line);
      continue;
    }
    const std::string_view text = line.back() == '\n' ? line.substr(0, line.size() - 1) : line;
    long id = 0;
    if (LineId(text, &id)) {
      task_lines->push_back({id, std::string(text)});
    }
  }
  return !lines.failed();
}

}  // namespace

bool AddTaskLine(const VEMO_SCHED_TASK& task, std::vector<TaskLine>* lines) {
  if (task.State != VEMO_SCHED_TASK_ENABLED) {
    return true;
  }
  char line[kCronLineSize];
  const int made = vemoschedule_to_cronline(&task, line, sizeof line);
  if (made < 0) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return false;
  }
  if (made == 1) {
    lines->push_back({static_cast<long>(task.ID), line});
  }
  return true;
}

bool RewriteTaskLines(const std::function<bool(std::vector<TaskLine>*)>& edit) {
  core::StoreLock lock(VEMO_CRONTAB);
  if (!lock.ok()) {
    return false;
  }
  // A crontab that cannot be opened or examined is 0x2700 here (not the 0x0900 of the
  // core's OpenForRewrite), a directory 0x0900.
  const platform::Path path = platform::Path::Appliance(VEMO_CRONTAB);
  platform::File in = platform::File::OpenStream(path, "r");
  struct stat st;
  if (!in || in.Status(&st) != 0) {
    VLIBCErrorSet(VLIBC_ERR_STAT, kSource, __LINE__);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return false;
  }
  std::string old;
  std::string content;
  std::vector<TaskLine> task_lines;
  if (!ReadCrontab(in.Stream("r"), &old, &content, &task_lines)) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return false;
  }
  if (!edit(&task_lines)) {
    return false;  // the edit recorded its failure
  }
  for (const TaskLine& line : task_lines) {
    // As a C string: a line ends at its first NUL.
    content.append(line.text.c_str()).push_back('\n');
  }
  if (content == old) {
    return true;  // nothing to rewrite
  }
  core::FileRewrite rewrite;
  if (!rewrite.Begin(path)) {
    return false;
  }
  if (std::fwrite(content.data(), 1, content.size(), rewrite.out()) != content.size()) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return false;
  }
  return rewrite.Commit(st, core::FileRewrite::kRemoveTemp);
}

}  // namespace vemo::schedule
