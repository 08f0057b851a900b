#include "backend/run_command.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>

#include "core/error.h"
#include "core/log.h"
#include "core/proc.h"
#include "schedule/backend.h"

namespace vemo::schedule {
namespace {
constexpr size_t kCommentMax = 3;

void Comment(char* comment, int size, int value) {
  std::snprintf(comment, std::min(static_cast<size_t>(size), kCommentMax + 1), "%d", value);
}
}  // namespace

bool BeginRun(const VEMO_SCHED_TASK* task, const int* status, char* comment, int size,
              const char* source) {
  if (task == nullptr || status == nullptr || comment == nullptr || size <= 0) {
    InvalidArgument(source, __LINE__,
                    "((void *)0) != pTask && ((void *)0) != pStatus && ((void *)0) != szComment "
                    "&& 0 < cbComment");
    return false;
  }
  comment[0] = '\0';
  return true;
}

void RunAndClassify(const char* command, int* status, char* comment, int size) {
  const int result = VLIBCSystem(command);
  if (result == 0) {
    *status = VEMO_SCHED_RUN_OK;
  } else if (result == -1) {
    *status = VEMO_SCHED_RUN_NOT_STARTED;
  } else if (WIFSIGNALED(result)) {
    *status = VEMO_SCHED_RUN_SIGNALED;
    Comment(comment, size, WTERMSIG(result));
  } else {
    *status = VEMO_SCHED_RUN_FAILED;
    Comment(comment, size, WEXITSTATUS(result));
  }
}

}  // namespace vemo::schedule
