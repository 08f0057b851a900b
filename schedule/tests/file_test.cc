// The scheduler's files under concurrent changes and sudden ends: the advisory locks keep
// every change of concurrent processes, and replacing files by rename leaves whole files
// whenever a process is killed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/container_handle.h"
#include "core/section_reader.h"
#include "schedule/backend.h"
#include "schedule/crontab.h"
#include "schedule_fixture.h"

namespace {

using vemo::schedule::testing::ScheduleTest;
using vemo::schedule::testing::Task;
using vemo::schedule::testing::TaskList;

class FileTest : public ScheduleTest {
 protected:
  // Runs `work` in a child process; returns its pid.
  template <typename Work>
  static pid_t Spawn(Work work) {
    const pid_t child = fork();
    if (child == 0) {
      _exit(work() ? 0 : 1);
    }
    return child;
  }

  static int Wait(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }

  // Every section of a store copy converts into a task; the number of sections.
  static int ParseStore(const char* path) {
    std::vector<vemo::core::Section> sections;
    if (!vemo::core::ReadSections(path, &sections)) {
      ADD_FAILURE() << path << " cannot be read";
      return -1;
    }
    for (const auto& section : sections) {
      Task task(static_cast<PVEMO_SCHED_TASK>(std::calloc(1, sizeof(VEMO_SCHED_TASK))));
      EXPECT_EQ(VEMOSchedInitTaskFromHash(task.get(), section.entries.get()), 0)
          << path << " section " << section.name;
    }
    return static_cast<int>(sections.size());
  }

  // The crontab's task lines, checked whole: seven tab-separated fields each.
  int CrontabTaskLines() const {
    const std::string crontab = root_.Read(VEMO_CRONTAB);
    EXPECT_TRUE(crontab.empty() || crontab.back() == '\n');
    std::istringstream lines(crontab);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
      size_t fields = 1;
      for (char c : line) {
        fields += c == '\t' ? 1 : 0;
      }
      EXPECT_EQ(fields, 7u) << line;
      count += line.find(VEMO_SCHED_TASK_PROGRAM) != std::string::npos ? 1 : 0;
    }
    return count;
  }
};

TEST_F(FileTest, TwoProcessesCreatingTasksLoseNone) {
  constexpr int kPerProcess = 100;
  auto create = [] {
    for (int i = 0; i < kPerProcess; ++i) {
      Task task(VEMOSchedTaskAlloc());
      if (!task || VEMOSchedTaskSetCmd(task.get(), "true") != 0 ||
          VEMOSchedTaskSetApp(task.get(), "a") != 0 || VEMOSchedTaskSave(task.get()) != 0) {
        return false;
      }
    }
    return true;
  };
  const pid_t first = Spawn(create);
  const pid_t second = Spawn(create);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_EQ(Wait(first), 0);
  EXPECT_EQ(Wait(second), 0);

  TaskList list;
  ASSERT_EQ(vemoschedule_list_get(list.ref(), nullptr), 2 * kPerProcess);
  std::set<int> ids;
  for (const VEMO_SCHED_TASK* task : list.items()) {
    ids.insert(task->ID);
  }
  EXPECT_EQ(ids.size(), 2u * kPerProcess);
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_EQ(*ids.rbegin(), 2 * kPerProcess);
  EXPECT_EQ(CrontabTaskLines(), 2 * kPerProcess);
  EXPECT_EQ(ParseStore(VEMO_SCHED_CONF), 2 * kPerProcess);
}

// A process that keeps creating, editing and removing ordinary and power tasks is killed
// at random moments; every time, each file it changes is whole.
TEST_F(FileTest, KilledAtRandomMomentsEveryFileStaysWhole) {
  constexpr int kKills = 60;
  std::mt19937 random(12345);
  auto churn = [](unsigned seed) {
    std::mt19937 steps(seed);
    for (;;) {
      Task task(VEMOSchedTaskAlloc());
      if (!task) {
        return false;
      }
      VEMOSchedTaskSetCmd(task.get(), "echo churn");
      VEMOSchedTaskSetRunHour(task.get(), steps() % 24);
      VEMOSchedTaskSave(task.get());
      VEMOSchedTaskSetRunMin(task.get(), steps() % 60);
      VEMOSchedTaskSave(task.get());
      if (task->ID > 20) {
        vemoschedule_remove(static_cast<long>(steps() % 20) + 1);
      }
      Task power(static_cast<PVEMO_SCHED_TASK>(std::calloc(1, sizeof(VEMO_SCHED_TASK))));
      power->Backend = VEMO_SCHED_BACKEND_AUTOPOWER;
      VEMOSchedTaskGetDefault(power.get());
      VEMOSchedTaskSetAppArgs(power.get(), steps() % 2 ? "poweron" : "poweroff");
      VEMOSchedTaskSetRunHour(power.get(), steps() % 24);
      VEMOSchedTaskSetRunMin(power.get(), steps() % 60);
      VEMOSchedTaskSave(power.get());
      if (steps() % 2) {
        vemoautopower_remove(power->ID);
      }
    }
  };
  int kills = 0;
  for (int round = 0; round < kKills; ++round) {
    const unsigned seed = random();
    const pid_t child = Spawn([&] { return churn(seed); });
    ASSERT_GT(child, 0);
    // On a slow machine (an emulated build) the first task takes longer than the
    // delays below: the kills begin once the store exists.
    for (int wait = 0; wait < 2000 && !root_.Exists(VEMO_SCHED_CONF); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 30000));
    kill(child, SIGKILL);
    const int status = Wait(child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the churning process ended by itself";
    ++kills;
    if (root_.Exists(VEMO_SCHED_CONF_TMP)) {
      ParseStore(VEMO_SCHED_CONF_TMP);
    }
    if (root_.Exists(VEMO_SCHED_CONF)) {
      ParseStore(VEMO_SCHED_CONF);
    }
    CrontabTaskLines();
    if (root_.Exists(VEMO_POWER_SCHED_CONF)) {
      VEMOPowerEntry entries[VEMO_POWER_ENTRY_MAX];
      EXPECT_GE(VEMOAutoPowerConfGet(VEMO_POWER_ON, VEMO_POWER_ENTRY_MAX, entries), 0);
      EXPECT_GE(VEMOAutoPowerConfGet(VEMO_POWER_OFF, VEMO_POWER_ENTRY_MAX, entries), 0);
    }
    if (HasFailure()) {
      break;
    }
  }
  EXPECT_EQ(kills, kKills);
  RecordProperty("kills", kills);

  // Whatever the last kill left, the store still takes a task and lists it. (On a loaded
  // machine every kill may come before the first save, so the churn alone proves nothing.)
  Task task(VEMOSchedTaskAlloc());
  ASSERT_TRUE(task);
  VEMOSchedTaskSetCmd(task.get(), "echo after");
  ASSERT_EQ(VEMOSchedTaskSave(task.get()), 0);
  TaskList list;
  ASSERT_GT(vemoschedule_list_get(list.ref(), nullptr), 0);
  std::set<int> ids;
  for (const VEMO_SCHED_TASK* listed : list.items()) {
    ids.insert(listed->ID);
  }
  EXPECT_EQ(ids.count(task->ID), 1u);
}

}  // namespace
