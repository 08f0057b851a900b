#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/file_replace.h"
#include "core/file_status.h"
#include "core/log.h"
#include "migration/tasks/disk_path.h"
#include "migration/tasks/shell_text.h"
#include "migration/tasks/task_steps.h"
#include "migration/tasks/week_text.h"
#include "platform/env.h"
#include "platform/handles.h"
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

// The file's lines, each with its line break.
bool ReadLines(std::vector<std::string>* lines) {
  vemo::platform::UniqueFile in(
      std::fopen(vemo::platform::Env::Current()->Resolve(VEMO_SMART_TASKS_FILE).c_str(), "r"));
  if (!in) {
    return false;
  }
  std::string line;
  for (int c; (c = std::fgetc(in.get())) != EOF;) {
    line += static_cast<char>(c);
    if (c == '\n') {
      lines->push_back(std::move(line));
      line.clear();
    }
  }
  if (!line.empty()) {
    lines->push_back(std::move(line));
  }
  return true;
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

// Converts the lines from the first; returns the index of the first line that was not
// converted, or the line count when all were.
size_t ConvertLines(const std::vector<std::string>& lines, PVEMO_SCHED_TASK task) {
  auto schedule = std::make_unique<SmartSchedule>();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (VEMOSchedTaskLoad(-1, task) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Load default task failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
                VEMO_ERROR_ARGS);
      return i;
    }
    SmartSchedule& s = *schedule;
    if (std::sscanf(lines[i].c_str(), "%4095s\t%4095s\t%x\t%d:%d", s.disk, s.kind, &s.mask, &s.hour,
                    &s.minute) != 5) {
      continue;
    }
    FillTask(s, task);
    if (VEMOSchedTaskSave(task) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Save task failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
                VEMO_ERROR_ARGS);
      return i;
    }
  }
  return lines.size();
}

}  // namespace

int UpdateSmartTasks(void) {
  const std::string path = vemo::platform::Env::Current()->Resolve(VEMO_SMART_TASKS_FILE);
  std::vector<std::string> lines;
  if (!ReadLines(&lines)) {
    unlink(path.c_str());
    return 0;
  }
  vemo::schedule::TaskHandle task(VEMOSchedTaskAlloc());
  size_t converted = 0;
  if (!task) {
    vemo::Log(LOG_ERR, "%s:%d Failed to new task. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
  } else {
    converted = ConvertLines(lines, task.get());
  }
  if (converted == lines.size()) {
    VEMOSCHEDULE entry = {};
    while (VEMOScheduleGet(kSmartctl, &entry) == 1 && VEMOScheduleRemoveNoHup(kSmartctl) == 0) {
    }
    unlink(path.c_str());
    return 0;
  }
  // The lines not yet converted stay for the next boot, so that the tasks saved now are
  // not created twice.
  std::string rest;
  for (size_t i = converted; i < lines.size(); ++i) {
    rest += lines[i];
  }
  if (VLIBCFileReplaceContent(VEMO_SMART_TASKS_FILE, rest.data(), static_cast<int>(rest.size())) !=
      0) {
    vemo::Log(LOG_ERR,
              "%s:%d Failed to keep the remaining lines of smarttasks.info" VEMO_ERROR_FORMAT,
              kSource, __LINE__, VEMO_ERROR_ARGS);
  }
  vemo::Log(LOG_ERR, "%s:%d Failed to move smarttasks.info to task scheduler", kSource, __LINE__);
  return -1;
}
