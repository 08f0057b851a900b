// The shape shared by the task record's accessors: check the arguments (NULL gives
// 0x0D00, logged with the accessor's source, and -1), then read or write one field.
#ifndef VEMO_SCHEDULE_ACCESSOR_TASK_ACCESSOR_H_
#define VEMO_SCHEDULE_ACCESSOR_TASK_ACCESSOR_H_

#include <cstdio>

#include "core/log.h"
#include "schedule/task.h"

namespace vemo::schedule {

// field := value.
template <typename T, typename V>
int SetField(const char* source, PVEMO_SCHED_TASK task, T VEMO_SCHED_TASK::*field, V value) {
  if (task == nullptr) {
    InvalidArgument(source, __LINE__, "((void *)0) != pTask");
    return -1;
  }
  task->*field = static_cast<T>(value);
  return 0;
}

// field := 1 when value is 1, else 0 (flags and the state).
template <typename T>
int SetFlag(const char* source, PVEMO_SCHED_TASK task, T VEMO_SCHED_TASK::*field, int value) {
  return SetField(source, task, field, value == 1 ? 1 : 0);
}

// field := text, cut to the field.
template <size_t N>
int SetText(const char* source, PVEMO_SCHED_TASK task, char (VEMO_SCHED_TASK::*field)[N],
            const char* text) {
  if (task == nullptr || text == nullptr) {
    InvalidArgument(source, __LINE__, "((void *)0) != pTask && ((void *)0) != szText");
    return -1;
  }
  std::snprintf(task->*field, N, "%s", text);
  return 0;
}

// *out := field.
template <typename Out, typename T>
int GetField(const char* source, Out* out, const VEMO_SCHED_TASK* task, T VEMO_SCHED_TASK::*field) {
  if (out == nullptr || task == nullptr) {
    InvalidArgument(source, __LINE__, "((void *)0) != pOut && ((void *)0) != pTask");
    return -1;
  }
  *out = static_cast<Out>(task->*field);
  return 0;
}

// *out := (field == expected).
template <typename T>
int IsField(const char* source, int* out, const VEMO_SCHED_TASK* task, T VEMO_SCHED_TASK::*field,
            T expected) {
  if (out == nullptr || task == nullptr) {
    InvalidArgument(source, __LINE__, "((void *)0) != pOut && ((void *)0) != pTask");
    return -1;
  }
  *out = task->*field == expected ? 1 : 0;
  return 0;
}

// Copies the text, cut to the buffer.
template <size_t N>
int GetText(const char* source, char* buffer, int size, const VEMO_SCHED_TASK* task,
            char (VEMO_SCHED_TASK::*field)[N]) {
  if (buffer == nullptr || size <= 0 || task == nullptr) {
    InvalidArgument(source, __LINE__, "((void *)0) != szBuf && 0 < cbBuf && ((void *)0) != pTask");
    return -1;
  }
  std::snprintf(buffer, static_cast<size_t>(size), "%.*s", static_cast<int>(N), task->*field);
  return 0;
}

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_ACCESSOR_TASK_ACCESSOR_H_
