/*
 * Pairs each task state and schedule type number with the name stored in the hash. Each list ends
 * with a null-named entry, where the lookups stop.
 */
#include "schedule/task.h"

const VEMO_SCHED_ENUM VEMOSchedStateList[] = {
    {VEMO_SCHED_TASK_DISABLED, "disabled"},
    {VEMO_SCHED_TASK_ENABLED, "enabled"},
    {VEMO_SCHED_TASK_NOT_EXISTED, "NotExisted"},
    {-1, nullptr},
};

const VEMO_SCHED_ENUM VEMOSchedTypeList[] = {
    {VEMO_SCHED_TYPE_ONCE, "once"},     {VEMO_SCHED_TYPE_DAILY, "daily"},
    {VEMO_SCHED_TYPE_WEEKLY, "weekly"}, {VEMO_SCHED_TYPE_MONTHLY, "monthly"},
    {VEMO_SCHED_TYPE_YEARLY, "yearly"}, {-1, nullptr},
};
