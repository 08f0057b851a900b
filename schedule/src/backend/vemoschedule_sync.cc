#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/file_rewrite.h"
#include "core/line_reader.h"
#include "core/lock_file.h"
#include "core/log.h"
#include "crontab/crond_signal.h"
#include "platform/file.h"
#include "platform/path.h"
#include "schedule/backend.h"
#include "schedule/crontab.h"

namespace {
constexpr char kSource[] = "vemoschedule_sync";
constexpr int kCronLineSize = 8192;

// Copies the crontab's lines that are not task lines, then writes one line per enabled
// task. false after recording 0x0B00.
bool WriteCrontab(std::FILE* in, std::FILE* out, const VEMO_SCHED_TASK* tasks) {
  vemo::core::LineReader lines(in);
  std::string_view kept;
  bool ok = true;
  while (ok && lines.Next(&kept)) {
    // A line is looked at up to its first NUL, as the C string functions see it.
    if (std::strstr(kept.data(), VEMO_SCHED_TASK_PROGRAM) == nullptr) {
      ok = std::fwrite(kept.data(), 1, kept.size(), out) == kept.size();
    }
  }
  ok = ok && !lines.failed();
  char line[kCronLineSize];
  for (const VEMO_SCHED_TASK* task = tasks; ok && task != nullptr; task = task->Next) {
    if (task->State != VEMO_SCHED_TASK_ENABLED) {
      continue;
    }
    const int made = vemoschedule_to_cronline(task, line, sizeof line);
    ok = made >= 0 && (made == 0 || std::fprintf(out, "%s\n", line) >= 0);
  }
  if (!ok) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
  }
  return ok;
}

// Rewrites the crontab from the sorted tasks; false after recording the failure. A crontab
// that cannot be opened or examined is 0x2700 here (not the 0x0900 of the core's
// OpenForRewrite), a directory 0x0900.
bool Rewrite(const VEMO_SCHED_TASK* tasks) {
  const vemo::platform::Path path = vemo::platform::Path::Appliance(VEMO_CRONTAB);
  vemo::platform::File in = vemo::platform::File::OpenStream(path, "r");
  struct stat st;
  if (!in || in.Status(&st) != 0) {
    VLIBCErrorSet(VLIBC_ERR_STAT, kSource, __LINE__);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return false;
  }
  vemo::core::FileRewrite rewrite;
  return rewrite.Begin(path) && WriteCrontab(in.Stream("r"), rewrite.out(), tasks) &&
         rewrite.Commit(st, vemo::core::FileRewrite::kRemoveTemp);
}
}  // namespace

int vemoschedule_sync(void) {
  // The store stays locked until the crontab follows it, so that a synchronisation never
  // writes the lines of a store that another process has changed meanwhile.
  vemo::core::StoreLock store_lock(VEMO_SCHED_CONF_TMP);
  if (!store_lock.ok()) {
    return -1;
  }
  PVEMO_SCHED_TASK tasks = nullptr;
  if (vemoschedule_list_get(&tasks, nullptr) < 0) {
    vemo::Log(LOG_ERR, "%s:%d get task list failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  if (VEMOSchedTaskListSort(&tasks, "id", 1) != 0) {
    vemo::Log(LOG_ERR, "%s:%d failed to sort task list. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    VEMOSchedTaskListFree(&tasks);
    return -1;
  }
  bool written = false;
  {
    vemo::core::StoreLock lock(VEMO_CRONTAB);
    written = lock.ok() && Rewrite(tasks);
  }
  VEMOSchedTaskListFree(&tasks);
  if (!written) {
    vemo::Log(LOG_ERR, "%s:%d sync task list failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  if (vemo::schedule::HupCrond() != 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to hup crond.", kSource, __LINE__);
  }
  return 0;
}
