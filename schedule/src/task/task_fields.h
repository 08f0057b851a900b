// Access to the field of a task record that a `parm_table` entry describes.
#ifndef VEMO_SCHEDULE_TASK_TASK_FIELDS_H_
#define VEMO_SCHEDULE_TASK_TASK_FIELDS_H_

#include <cstring>
#include <string_view>

#include "schedule/task.h"

namespace vemo::schedule {

inline void* FieldOf(VEMO_SCHED_TASK* task, const VEMO_SCHED_PARM& parm) {
  return reinterpret_cast<char*>(task) + parm.offset;
}

inline const void* FieldOf(const VEMO_SCHED_TASK* task, const VEMO_SCHED_PARM& parm) {
  return reinterpret_cast<const char*>(task) + parm.offset;
}

// The text of a text field, up to its terminator or its size.
inline std::string_view TextOf(const VEMO_SCHED_TASK* task, const VEMO_SCHED_PARM& parm) {
  const char* text = static_cast<const char*>(FieldOf(task, parm));
  return std::string_view(text, strnlen(text, parm.size));
}

// Copies `text` into the buffer of `size` bytes, cut to fit and terminated.
inline void CopyText(std::string_view text, char* buffer, size_t size) {
  const size_t length = text.size() < size ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_TASK_TASK_FIELDS_H_
