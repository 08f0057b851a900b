/*
 * Describes each task-record field that is carried to and from a key/value hash: its key, two 0/1
 * flags, its default text, its offset and size, and how it is converted and compared. Every loop
 * over the table stops at the entry whose key is empty, so that entry must stay last. The four
 * kind macros fill the enum-list, to-text, from-text and compare slots in that order.
 */
#include <cstddef>

#include "schedule/task.h"
#include "task/hash_converters.h"

using vemo::schedule::compare_long;
using vemo::schedule::compare_text;
using vemo::schedule::compare_unsigned;
using vemo::schedule::long_to_str;
using vemo::schedule::str_to_long;
using vemo::schedule::str_to_unsigned;
using vemo::schedule::unsigned_to_str;

// Expands to two values, the offset and size that FieldOf, TextOf and CopyText use. The member
// name must exist in VEMO_SCHED_TASK.
#define FIELD(member) offsetof(VEMO_SCHED_TASK, member), sizeof(VEMO_SCHED_TASK::member)
#define SIGNED nullptr, long_to_str, str_to_long, compare_long
#define UNSIGNED nullptr, unsigned_to_str, str_to_unsigned, compare_unsigned
#define TEXT nullptr, nullptr, nullptr, compare_text
// Enum fields have no text converters: the hash code maps them through the name list. They are
// compared as ints, so sorting by "state" orders by the enum numbers, not alphabetically by name.
#define ENUMERATION(list) list, nullptr, nullptr, compare_long

// The position of an entry is the index VEMOSchedTaskListSortEx takes, so reordering entries
// changes what a given index sorts by. The "-1" default of "id" is the value that Save and Load
// treat as a new task.
constexpr VEMO_SCHED_PARM parm_table[] = {
    {"id", 1, 1, "-1", FIELD(ID), SIGNED},
    {"backend", 0, 0, "", FIELD(Backend), SIGNED},
    {"can edit owner", 1, 0, "1", FIELD(CanEditOwner), SIGNED},
    {"can edit name", 1, 0, "1", FIELD(CanEditName), SIGNED},
    {"listable", 1, 0, "1", FIELD(Listable), SIGNED},
    {"can run from ui", 1, 0, "1", FIELD(CanRunFromUI), SIGNED},
    {"can delete from ui", 1, 0, "1", FIELD(CanDeleteFromUI), SIGNED},
    {"can edit from ui", 1, 0, "1", FIELD(CanEditFromUI), SIGNED},
    {"can run app same time", 1, 0, "1", FIELD(CanRunAppSameTime), SIGNED},
    {"can run task same time", 1, 0, "0", FIELD(CanRunTaskSameTime), SIGNED},
    {"simple edit form", 1, 0, "0", FIELD(SimpleEditForm), SIGNED},
    {"owner", 1, 0, "0", FIELD(Owner), UNSIGNED},
    {"start year", 1, 0, "2012", FIELD(StartYear), UNSIGNED},
    {"start month", 1, 0, "1", FIELD(StartMonth), UNSIGNED},
    {"start day", 1, 0, "1", FIELD(StartDay), UNSIGNED},
    {"run hour", 1, 1, "0", FIELD(RunHour), UNSIGNED},
    {"run min", 1, 1, "0", FIELD(RunMin), UNSIGNED},
    {"repeat hour", 1, 0, "0", FIELD(RepeatHour), UNSIGNED},
    {"last work hour", 1, 0, "0", FIELD(LastWorkHour), UNSIGNED},
    {"name", 1, 1, "", FIELD(Name), TEXT},
    {"edit form", 1, 0, "", FIELD(EditForm), TEXT},
    {"edit dialog", 1, 0, "VEMO.VDS.TaskScheduler.EditDialog", FIELD(EditDialog), TEXT},
    {"app", 1, 1, "", FIELD(App), TEXT},
    {"app name", 1, 1, "", FIELD(AppName), TEXT},
    {"app args", 1, 0, "", FIELD(AppArgs), TEXT},
    {"action", 1, 1, "", FIELD(Action), TEXT},
    {"week", 1, 0, "1111111", FIELD(Week), TEXT},
    {"cmd", 1, 1, "", FIELD(Cmd), TEXT},
    {"next trigger time", 0, 0, "", FIELD(NextTriggerTime), TEXT},
    {"state", 1, 1, "enabled", FIELD(State), ENUMERATION(VEMOSchedStateList)},
    {"type", 1, 1, "daily", FIELD(Type), ENUMERATION(VEMOSchedTypeList)},
    {"", 0, 0, "", 0, 0, nullptr, nullptr, nullptr, nullptr},
};
