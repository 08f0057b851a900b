/*
 * Tests the scheduler's task record: conversion between a task struct and a hash of persisted
 * string keys in both directions, rejection or defaulting of missing and malformed values, the
 * enumeration name lists, the parameter table order, sorting of linked task lists, the field
 * accessors, and conversion between day-flag strings and name lists. Every test gets a fresh
 * temporary root with a simulation installed by the TaskTest fixture, and checks failure messages
 * in that root's syslog. Records are zeroed with calloc and released through VEMOSchedTaskFree by
 * the Task pointer.
 */
#include "schedule/task.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/container_handle.h"
#include "core/error.h"
#include "test_root.h"

namespace {

using vemo::core::SzHash;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

struct FreeTask {
  void operator()(VEMO_SCHED_TASK* task) const { VEMOSchedTaskFree(task); }
};
using Task = std::unique_ptr<VEMO_SCHED_TASK, FreeTask>;

Task NewTask() {
  // calloc zeroes every field, so a test starts from an all-zero record and only the fields it
  // sets differ.
  return Task(static_cast<VEMO_SCHED_TASK*>(std::calloc(1, sizeof(VEMO_SCHED_TASK))));
}

SzHash HashOf(std::initializer_list<std::pair<const char*, const char*>> entries) {
  SzHash hash(VLIBCSzHashAlloc(4096));
  for (const auto& [key, value] : entries) {
    VLIBCSzHashSetValue(hash.ref(), key, value);
  }
  return hash;
}

// The keys of a stored task: section 7 whose command is "echo hello > /tmp/x".
SzHash StoredTask() {
  // Only 13 of the 29 persisted keys are given, so reading this hash also shows the defaults of
  // the rest.
  return HashOf({{"id", "7"},
                 {"name", "Backup"},
                 {"state", "enabled"},
                 {"type", "weekly"},
                 {"week", "0100010"},
                 {"run hour", "8"},
                 {"run min", "15"},
                 {"app", "VEMO.Backup"},
                 {"app name", "#backup:title#"},
                 {"action", "#backup:run#"},
                 {"cmd", "ZWNobyBoZWxsbyA+IC90bXAveA=="},
                 {"owner", "1026"},
                 {"can edit name", "0"}});
}

class TaskTest : public ::testing::Test {
 protected:
  // root_ is declared before simulation_, so the root is built first and outlives the simulation
  // built on it.
  TaskTest() : simulation_(root_) {}
  TempRoot root_;
  ScopedSimulation simulation_;
};

TEST_F(TaskTest, HashFormBothWays) {
  Task task = NewTask();
  SzHash stored = StoredTask();
  ASSERT_EQ(VEMOSchedInitTaskFromHash(task.get(), stored.get()), 0);
  EXPECT_EQ(task->ID, 7);
  // The "cmd" value is base64 in the hash and arrives decoded in Cmd.
  EXPECT_STREQ(task->Cmd, "echo hello > /tmp/x");
  EXPECT_EQ(task->State, VEMO_SCHED_TASK_ENABLED);
  EXPECT_EQ(task->Type, VEMO_SCHED_TYPE_WEEKLY);
  EXPECT_STREQ(task->Week, "0100010");
  EXPECT_EQ(task->Owner, 1026u);
  EXPECT_EQ(task->CanEditName, 0);
  // Keys left out take their defaults.
  EXPECT_EQ(task->StartYear, 2012u);
  EXPECT_EQ(task->StartMonth, 1u);
  EXPECT_EQ(task->CanRunFromUI, 1);
  EXPECT_EQ(task->CanRunTaskSameTime, 0);
  EXPECT_STREQ(task->EditDialog, "VEMO.VDS.TaskScheduler.EditDialog");

  SzHash written(VLIBCSzHashAlloc(512));
  // A key the table does not know; its absence afterwards shows the hash is emptied before writing
  // rather than merged into.
  VLIBCSzHashSetValue(written.ref(), "stale", "dropped");
  ASSERT_EQ(VEMOSchedInitHashFromTask(written.ref(), task.get()), 0);
  EXPECT_STREQ(VLIBCSzHashGetValue(written.get(), "cmd"), "ZWNobyBoZWxsbyA+IC90bXAveA==");
  EXPECT_STREQ(VLIBCSzHashGetValue(written.get(), "state"), "enabled");
  EXPECT_STREQ(VLIBCSzHashGetValue(written.get(), "type"), "weekly");
  EXPECT_STREQ(VLIBCSzHashGetValue(written.get(), "start year"), "2012");
  EXPECT_EQ(VLIBCSzHashGetValue(written.get(), "stale"), nullptr);
  // "backend" and "next trigger time" are table keys that are not written out.
  EXPECT_EQ(VLIBCSzHashGetValue(written.get(), "backend"), nullptr);
  EXPECT_EQ(VLIBCSzHashGetValue(written.get(), "next trigger time"), nullptr);
  // The table names 31 keys; leaving out "backend" and "next trigger time" gives 29.
  EXPECT_EQ(written.get()->nEntry, 29);  // every persisted key
}

TEST_F(TaskTest, LineFeedsBecomeBlanksAndTheLongestCommandFits) {
  Task task = NewTask();
  std::strcpy(task->Name, "two\nlines\n");
  // VEMO_SCHED_CMD_SIZE - 1 characters plus the terminator fill Cmd exactly, the longest command
  // it holds.
  std::string command(VEMO_SCHED_CMD_SIZE - 1, 'c');
  // A line feed inside the command checks that cmd, carried as base64, is not blanked the way name
  // is.
  command[10] = '\n';
  std::memcpy(task->Cmd, command.c_str(), command.size() + 1);
  task->State = VEMO_SCHED_TASK_ENABLED;
  task->Type = VEMO_SCHED_TYPE_DAILY;
  SzHash hash(VLIBCSzHashAlloc(512));
  ASSERT_EQ(VEMOSchedInitHashFromTask(hash.ref(), task.get()), 0);
  // "two\nlines\n" becomes "two lines ": every line feed, the trailing one too, turns into a blank
  // and the length stays the same.
  EXPECT_STREQ(VLIBCSzHashGetValue(hash.get(), "name"), "two lines ");
  Task back = NewTask();
  ASSERT_EQ(VEMOSchedInitTaskFromHash(back.get(), hash.get()), 0);
  EXPECT_EQ(std::string(back->Cmd), command);  // the command keeps its line feed
}

TEST_F(TaskTest, DamagedHashes) {
  struct Case {
    const char* key;
    const char* value;  // nullptr: the key is removed
    const char* logged;
  } cases[] = {
      {"run hour", nullptr, "Get hash value failed. key:[run hour]."},
      {"state", nullptr, "Get hash value failed. key:[state]."},
      {"run hour", "5x", "parm_table[15].fnFromHashStr failed."},
      {"start year", "", "parm_table[12].fnFromHashStr failed."},
      {"cmd", "not base64!", "Base64 decoding failed. [not base64!]"},
      {"cmd", "ZWNobw=", "Base64 decoding failed. [ZWNobw=]"},
      {"cmd", "ZWNobw", "Base64 decoding failed. [ZWNobw]"},
      {"cmd", "ZWNobx==", "Base64 decoding failed. [ZWNobx==]"},
  };
  // Each case starts from a fresh stored hash, so only one key is damaged at a time.
  for (const Case& c : cases) {
    SzHash hash = StoredTask();
    if (c.value == nullptr) {
      VLIBCSzHashRemoveKey(hash.get(), c.key);
    } else {
      VLIBCSzHashSetValue(hash.ref(), c.key, c.value);
    }
    Task task = NewTask();
    // Every damage, a missing required key or a value that does not parse, makes the read fail
    // with -1.
    EXPECT_EQ(VEMOSchedInitTaskFromHash(task.get(), hash.get()), -1) << c.key;
    // The index in "parm_table[N]" is the key's position in the table: run hour is 15 and start
    // year 12, as TableOrder lists.
    EXPECT_NE(root_.Syslog().find(c.logged), std::string::npos) << c.logged;
  }
}

TEST_F(TaskTest, LenientValues) {
  SzHash hash = StoredTask();
  // A missing week does not fail the read; it becomes all seven days.
  VLIBCSzHashRemoveKey(hash.get(), "week");
  // A flag other than "1" reads as 0, so "yes" is no.
  VLIBCSzHashSetValue(hash.ref(), "can edit name", "yes");
  VLIBCSzHashSetValue(hash.ref(), "state", "paused");
  VLIBCSzHashSetValue(hash.ref(), "type", "hourly");
  VLIBCSzHashSetValue(hash.ref(), "listable", "7");
  Task task = NewTask();
  // The field is preset so the test can show that an unknown state name leaves it as it was.
  task->State = VEMO_SCHED_TASK_NOT_EXISTED;
  ASSERT_EQ(VEMOSchedInitTaskFromHash(task.get(), hash.get()), 0);
  EXPECT_STREQ(task->Week, "1111111");
  EXPECT_EQ(task->CanEditName, 0);
  EXPECT_EQ(task->State, VEMO_SCHED_TASK_NOT_EXISTED);  // unknown names change nothing
  EXPECT_EQ(task->Type, VEMO_SCHED_TYPE_ONCE);
  int listable = -1;
  ASSERT_EQ(VEMOSchedTaskGetListable(&listable, task.get()), 0);
  EXPECT_EQ(listable, 0);  // only 1 reads as yes
}

TEST_F(TaskTest, AStateWithoutANameIsNotWrittenAndCannotBeReadBack) {
  SzHash stored = StoredTask();
  Task task = NewTask();
  ASSERT_EQ(VEMOSchedInitTaskFromHash(task.get(), stored.get()), 0);
  // 7 has no name in the state list, so the writer leaves "state" out and reading it back fails as
  // a missing required key does.
  task->State = static_cast<VEMO_SCHED_TASK_STATE>(7);
  SzHash hash(VLIBCSzHashAlloc(512));
  ASSERT_EQ(VEMOSchedInitHashFromTask(hash.ref(), task.get()), 0);
  EXPECT_EQ(VLIBCSzHashGetValue(hash.get(), "state"), nullptr);
  EXPECT_EQ(VEMOSchedInitTaskFromHash(task.get(), hash.get()), -1);
}

TEST_F(TaskTest, Enumerations) {
  // The lists are looked up by value: state 2 names "NotExisted", type 4 "yearly", and type 5 is
  // past the end.
  EXPECT_STREQ(VEMOSchedEnumToName(VEMOSchedStateList, 2), "NotExisted");
  EXPECT_STREQ(VEMOSchedEnumToName(VEMOSchedTypeList, 4), "yearly");
  EXPECT_EQ(VEMOSchedEnumToName(VEMOSchedTypeList, 5), nullptr);
  // A failed lookup sets the error code as well as returning NULL or -1.
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_NOT_FOUND);
  EXPECT_EQ(VEMOSchedEnumToValue(VEMOSchedTypeList, "monthly"), 3);
  // Names must match exactly, so "Enabled" is not found.
  EXPECT_EQ(VEMOSchedEnumToValue(VEMOSchedStateList, "Enabled"), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_NOT_FOUND);
  EXPECT_EQ(VEMOSchedEnumToValue(nullptr, "x"), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

TEST_F(TaskTest, TableOrder) {
  // The order is fixed because log messages and VEMOSchedTaskListSortEx refer to keys by position;
  // the empty key ends the table.
  const char* keys[] = {"id",
                        "backend",
                        "can edit owner",
                        "can edit name",
                        "listable",
                        "can run from ui",
                        "can delete from ui",
                        "can edit from ui",
                        "can run app same time",
                        "can run task same time",
                        "simple edit form",
                        "owner",
                        "start year",
                        "start month",
                        "start day",
                        "run hour",
                        "run min",
                        "repeat hour",
                        "last work hour",
                        "name",
                        "edit form",
                        "edit dialog",
                        "app",
                        "app name",
                        "app args",
                        "action",
                        "week",
                        "cmd",
                        "next trigger time",
                        "state",
                        "type",
                        ""};
  // The loop also checks the terminating empty key at index 31.
  for (size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_STREQ(parm_table[i].szKey, keys[i]);
  }
}

class TaskListTest : public TaskTest {
 protected:
  // A list of records with these IDs and names, in this order.
  PVEMO_SCHED_TASK List(std::vector<std::pair<int, const char*>> tasks) {
    PVEMO_SCHED_TASK head = nullptr;
    // Walking the pairs from the back and pushing each record on the front leaves the first pair
    // at the head.
    for (auto it = tasks.rbegin(); it != tasks.rend(); ++it) {
      // The list owns the records from here; VEMOSchedTaskListFree releases them.
      PVEMO_SCHED_TASK task = NewTask().release();
      task->ID = it->first;
      std::strcpy(task->Name, it->second);
      task->Next = head;
      head = task;
    }
    return head;
  }

  static std::string Order(PVEMO_SCHED_TASK list) {
    std::string text;
    for (; list != nullptr; list = list->Next) {
      text += std::to_string(list->ID) + ":" + list->Name + " ";
    }
    return text;
  }
};

TEST_F(TaskListTest, SortByKeyAndIndex) {
  PVEMO_SCHED_TASK list = List({{3, "b"}, {1, "a"}, {2, "B"}, {1, "c"}});
  ASSERT_EQ(VEMOSchedTaskListSort(&list, "id", 1), 0);
  EXPECT_EQ(Order(list), "1:a 1:c 2:B 3:b ");
  ASSERT_EQ(VEMOSchedTaskListSort(&list, "id", 0), 0);
  EXPECT_EQ(Order(list), "3:b 2:B 1:c 1:a ");  // equal values come out reversed
  ASSERT_EQ(VEMOSchedTaskListSort(&list, "name", 1), 0);
  // Names compare by byte, so "B" sorts before "a" and "b".
  EXPECT_EQ(Order(list), "2:B 1:a 3:b 1:c ");
  // Index 0 is the table's first key, "id"; from "2:B 1:a 3:b 1:c" the two IDs of 1 keep their
  // order a, c.
  ASSERT_EQ(VEMOSchedTaskListSortEx(&list, 0, 1), 0);
  EXPECT_EQ(Order(list), "1:a 1:c 2:B 3:b ");
  // Keys match exactly, so "ID" is refused.
  EXPECT_EQ(VEMOSchedTaskListSort(&list, "ID", 1), -1);
  VEMOSchedTaskListFree(&list);
  EXPECT_EQ(list, nullptr);
  // Sorting an empty list by key succeeds, while the index form refuses it with a bad-parameter
  // error.
  EXPECT_EQ(VEMOSchedTaskListSort(&list, "id", 1), 0);
  EXPECT_EQ(VEMOSchedTaskListSortEx(&list, 0, 1), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

TEST_F(TaskTest, Accessors) {
  Task task = NewTask();
  int flag = -1;
  unsigned number = 0;
  ASSERT_EQ(VEMOSchedTaskSetCanRunFromUI(task.get(), 1), 0);
  ASSERT_EQ(VEMOSchedTaskGetCanRunFromUI(&flag, task.get()), 0);
  EXPECT_EQ(flag, 1);
  // Only 1 is stored as true; 2 becomes 0.
  ASSERT_EQ(VEMOSchedTaskSetCanRunFromUI(task.get(), 2), 0);
  EXPECT_EQ(task->CanRunFromUI, 0);
  ASSERT_EQ(VEMOSchedTaskSetEnabled(task.get(), 1), 0);
  ASSERT_EQ(VEMOSchedTaskIsEnabled(&flag, task.get()), 0);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(VEMOSchedTaskSetTypeMonthly(task.get()), 0);
  ASSERT_EQ(VEMOSchedTaskIsTypeMonthly(&flag, task.get()), 0);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(VEMOSchedTaskIsTypeYearly(&flag, task.get()), 0);
  EXPECT_EQ(flag, 0);
  ASSERT_EQ(VEMOSchedTaskSetRunHour(task.get(), 99), 0);  // no validation
  ASSERT_EQ(VEMOSchedTaskGetRunHour(&number, task.get()), 0);
  EXPECT_EQ(number, 99u);
  // An ID of -1 marks the task as new.
  ASSERT_EQ(VEMOSchedTaskSetID(task.get(), -1), 0);
  ASSERT_EQ(VEMOSchedTaskIsNew(&flag, task.get()), 0);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(VEMOSchedTaskSetWeek(task.get(), "0101010101"), 0);
  // The setter keeps only the first seven characters, one per day.
  EXPECT_STREQ(task->Week, "0101010");
  char small[4];
  ASSERT_EQ(VEMOSchedTaskGetWeek(small, sizeof small, task.get()), 0);
  // The getter cuts to the buffer: 4 bytes hold three flags and the terminator.
  EXPECT_STREQ(small, "010");
  EXPECT_EQ(VEMOSchedTaskGetWeek(nullptr, 4, task.get()), -1);
  EXPECT_EQ(VEMOSchedTaskGetWeek(small, 0, task.get()), -1);
  // NULL arguments and a zero buffer size fail with -1; the last one also sets a bad-parameter
  // error and logs the failed check.
  EXPECT_EQ(VEMOSchedTaskSetCmd(task.get(), nullptr), -1);
  EXPECT_EQ(VEMOSchedTaskSetOwner(nullptr, 1), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_NE(root_.Syslog().find("Invaild Argument (((void *)0) != pTask)=[0]"), std::string::npos);
}

TEST_F(TaskTest, FlagsAndLists) {
  const char* days[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat", nullptr};
  // Each '1' at position i picks days[i]: positions 1, 5 and 6 give "mon,fri,sat".
  EXPECT_STREQ(VEMOSchedFlagsToList("0100011", days, 7), "mon,fri,sat");
  EXPECT_STREQ(VEMOSchedFlagsToList("0000000", days, 7), "");
  // A flag string shorter than the count gives NULL.
  EXPECT_EQ(VEMOSchedFlagsToList("0100", days, 7), nullptr);
  EXPECT_EQ(VEMOSchedFlagsToList(nullptr, days, 7), nullptr);
  // Names match regardless of case, while empty items and unknown names are skipped: MON, fri and
  // sat set positions 1, 5 and 6.
  EXPECT_STREQ(VEMOSchedListToFlags("MON,fri,,sat,xyz", days, 7), "0100011");
  EXPECT_STREQ(VEMOSchedListToFlags("", days, 7), "0000000");
  // A count of 0 gives NULL.
  EXPECT_EQ(VEMOSchedListToFlags("mon", days, 0), nullptr);
}

}  // namespace
