#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/appliance_file.h"
#include "core/error.h"
#include "core/file_replace.h"
#include "core/file_status.h"
#include "core/line_reader.h"
#include "core/log.h"
#include "migration/tasks/disk_path.h"
#include "migration/tasks/shell_text.h"
#include "migration/tasks/stored_tasks.h"
#include "migration/tasks/task_steps.h"
#include "migration/tasks/week_text.h"
#include "platform/files.h"
#include "platform/path.h"
#include "schedule/crontab.h"
#include "schedule/task.h"
#include "schedule/task_handle.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kSmartTest[] = "/usr/vemo/bin/vemo_smart_test";
constexpr char kSmartctl[] = "/usr/vemo/bin/smartctl";

// One schedule of the file: "disk\tkind\tmask\thour:minute".
struct SmartSchedule {
  char disk[4096];
  char kind[4096];
  unsigned int mask;
  int hour;
  int minute;
};

// The schedules file's lines, each with its line break. Returns 0; ENOENT when there is
// no such file; or the error number when it cannot be opened or read to its end.
int ReadLines(std::vector<std::string>* lines) {
  vemo::core::RewrittenFile file;
  const vemo::core::OpenResult opened =
      vemo::core::OpenForRewrite(VEMO_SMART_TASKS_FILE, "r", vemo::core::IfMissing::kReport, &file);
  if (opened == vemo::core::OpenResult::kMissing) {
    return ENOENT;
  }
  if (opened == vemo::core::OpenResult::kFailed) {
    return file.in && S_ISDIR(file.st.st_mode) ? EISDIR : errno;
  }
  vemo::core::LineReader reader(file.in);
  for (std::string_view line; reader.Next(&line);) {
    lines->emplace_back(line);
  }
  return reader.failed() ? errno : 0;
}

std::string TaskName(const char* disk_path) {
  const vemo::updater::DiskPath disk = vemo::updater::ParseDiskPath(disk_path);
  switch (disk.kind) {
    case vemo::updater::DiskKind::kInternal:
      return "Test on disk " + std::to_string(disk.number);
    case vemo::updater::DiskKind::kExpansionUnit:
      return "Test on " + disk.unit + " disk " + std::to_string(disk.number);
    case vemo::updater::DiskKind::kEsata:
      return "Test on eSata";
    case vemo::updater::DiskKind::kOther:
      break;
  }
  return std::string("Test on ") + disk_path;
}

// Fills the task (holding the scheduler's defaults) with the schedule.
void FillTask(const SmartSchedule& s, PVEMO_SCHED_TASK task) {
  const bool quick = std::string(s.kind) == "quick";
  VEMOSchedTaskSetWeek(task, vemo::updater::WeekText(s.mask).c_str());
  if (s.mask == 127) {
    VEMOSchedTaskSetTypeDaily(task);
  } else {
    VEMOSchedTaskSetTypeWeekly(task);
  }
  VEMOSchedTaskSetName(task, TaskName(s.disk).c_str());
  VEMOSchedTaskSetEnabled(task, 1);
  VEMOSchedTaskSetOwner(task, 0);
  VEMOSchedTaskSetRunHour(task, static_cast<unsigned int>(s.hour));
  VEMOSchedTaskSetLastWorkHour(task, static_cast<unsigned int>(s.hour));
  VEMOSchedTaskSetRunMin(task, static_cast<unsigned int>(s.minute));
  VEMOSchedTaskSetRepeatHour(task, 0);
  VEMOSchedTaskSetSimpleEditForm(task, 0);
  VEMOSchedTaskSetCanEditName(task, 1);
  VEMOSchedTaskSetCanEditOwner(task, 0);
  VEMOSchedTaskSetCanRunAppSameTime(task, 1);
  VEMOSchedTaskSetCanRunFromUI(task, 1);
  VEMOSchedTaskSetListable(task, 1);
  VEMOSchedTaskSetApp(task, "VEMO.VDS.TaskScheduler.SMART");
  VEMOSchedTaskSetAppName(task, "#smart:smart_toolbar_smart_test#");
  const std::string args = std::string("{\"selected_disks\":\"") + s.disk +
                           "\",\"test_range\":\"sel\",\"test_style\":\"" + s.kind + "\"}";
  VEMOSchedTaskSetAppArgs(task, args.c_str());
  VEMOSchedTaskSetAction(
      task, quick ? "\"#smart:smart_desc_quick_sel#\"" : "\"#smart:smart_desc_extend_sel#\"");
  // The disk and the kind come from a file: each stands as one word of the command.
  const std::string command = std::string(kSmartTest) +
                              " --type=" + vemo::updater::ShellWord(s.kind) + " --disk=sel " +
                              vemo::updater::ShellWord(s.disk);
  VEMOSchedTaskSetCmd(task, command.c_str());
}

// The lines from `first` on, joined.
std::string Join(const std::vector<std::string>& lines, size_t first) {
  std::string joined;
  for (size_t i = first; i < lines.size(); ++i) {
    joined += lines[i];
  }
  return joined;
}

// Whether cron can run a schedule at the hour and minute.
bool IsTimeOfDay(const SmartSchedule& s) {
  return s.hour >= 0 && s.hour <= 23 && s.minute >= 0 && s.minute <= 59;
}

// Converts the lines from the first and returns the lines that stay for the next boot:
// those whose time is not a time of day, and every line from the first one whose task
// could not be saved (*saved_all false then).
std::string ConvertLines(const std::vector<std::string>& lines, PVEMO_SCHED_TASK task,
                         bool* saved_all) {
  auto schedule = std::make_unique<SmartSchedule>();
  // A boot cut while the lines were converted leaves the file whole: its tasks stored
  // then are taken again, not stored twice.
  vemo::updater::StoredTasks stored;
  std::string rest;
  *saved_all = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (VEMOSchedTaskLoad(-1, task) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Load default task failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
                VEMO_ERROR_ARGS);
      return rest + Join(lines, i);
    }
    SmartSchedule& s = *schedule;
    if (std::sscanf(lines[i].c_str(), "%4095s\t%4095s\t%x\t%d:%d", s.disk, s.kind, &s.mask, &s.hour,
                    &s.minute) != 5) {
      continue;
    }
    if (!IsTimeOfDay(s)) {
      // Cron refuses such a line: the schedule would never run.
      vemo::Log(LOG_ERR,
                "%s:%d The SMART test of %s at hour %d minute %d is at no time of day; its line "
                "stays in %s",
                kSource, __LINE__, s.disk, s.hour, s.minute, VEMO_SMART_TASKS_FILE);
      rest += lines[i];
      continue;
    }
    FillTask(s, task);
    if (stored.Take(*task) >= 0) {
      continue;
    }
    if (VEMOSchedTaskSave(task) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Save task failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
                VEMO_ERROR_ARGS);
      return rest + Join(lines, i);
    }
    stored.Taken(task->ID);
  }
  *saved_all = true;
  return rest;
}

}  // namespace

int UpdateSmartTasks(void) {
  const vemo::platform::Path path = vemo::platform::Path::Appliance(VEMO_SMART_TASKS_FILE);
  std::vector<std::string> lines;
  if (const int error = ReadLines(&lines); error != 0) {
    if (error == ENOENT) {
      return 0;  // nothing to convert
    }
    vemo::Log(LOG_ERR, "%s:%d Failed to read %s, it stays for the next boot [%s]", kSource,
              __LINE__, path.c_str(), std::strerror(error));
    vemo::Log(LOG_ERR, "%s:%d Failed to move smarttasks.info to task scheduler", kSource, __LINE__);
    return -1;
  }
  vemo::schedule::TaskHandle task(VEMOSchedTaskAlloc());
  bool saved_all = false;
  std::string rest;
  if (!task) {
    vemo::Log(LOG_ERR, "%s:%d Failed to new task. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    rest = Join(lines, 0);
  } else {
    rest = ConvertLines(lines, task.get(), &saved_all);
  }
  // The old schedules keep running until every line that can be converted is: the lines
  // outside the day never ran.
  if (saved_all) {
    VEMOSCHEDULE entry = {};
    while (VEMOScheduleGet(kSmartctl, &entry) == 1 && VEMOScheduleRemoveNoHup(kSmartctl) == 0) {
    }
  }
  if (saved_all && rest.empty()) {
    vemo::platform::RemoveFile(path);
    return 0;
  }
  // The lines not converted stay for the next boot, so that the tasks saved now are not
  // created twice.
  if (VLIBCFileReplaceContent(VEMO_SMART_TASKS_FILE, rest.data(), static_cast<int>(rest.size())) !=
      0) {
    vemo::Log(LOG_ERR,
              "%s:%d Failed to keep the remaining lines of smarttasks.info" VEMO_ERROR_FORMAT,
              kSource, __LINE__, VEMO_ERROR_ARGS);
  }
  vemo::Log(LOG_ERR, "%s:%d Failed to move smarttasks.info to task scheduler", kSource, __LINE__);
  return -1;
}
