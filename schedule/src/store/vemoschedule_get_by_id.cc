/*
 * Reads one task from the working copy, finding its section by the decimal ID. It returns 1 with
 * the record filled and its next trigger time set. It returns 0 when there is no working copy or
 * the section has no entries. It returns -1 when allocation, reading or conversion fails.
 */
#include <cstdio>

#include "core/container_handle.h"
#include "core/error.h"
#include "core/file_status.h"
#include "core/log.h"
#include "core/section.h"
#include "schedule/backend.h"
#include "schedule/date.h"

namespace {
constexpr char kSource[] = "vemoschedule_get_by_id";
}  // namespace

int vemoschedule_get_by_id(long id, PVEMO_SCHED_TASK pTask) {
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  vemo::core::SzHash hash(VLIBCSzHashAlloc(4096));
  if (!hash) {
    return -1;
  }
  // These two fields are set before the lookup, so a 0 result leaves the record marked as absent
  // with the schedule backend.
  pTask->State = VEMO_SCHED_TASK_NOT_EXISTED;
  pTask->Backend = VEMO_SCHED_BACKEND_SCHEDULE;
  if (VLIBCFileExist(VEMO_SCHED_CONF_TMP) != 1) {
    return 0;
  }
  char section[32];
  // For example, ID 7 looks up section "7", the same form SectionId parses.
  std::snprintf(section, sizeof section, "%ld", id);
  const int entries = VLIBCFileGetSection(VEMO_SCHED_CONF_TMP, section, hash.ref());
  if (entries < 0) {
    vemo::Log(LOG_ERR, "%s:%d Get section [%s] from [%s] failed. " VEMO_ERROR_FORMAT, kSource,
              __LINE__, section, VEMO_SCHED_CONF_TMP, VEMO_ERROR_ARGS);
    return -1;
  }
  // A missing or empty section counts as no task, not as an error.
  if (entries == 0) {
    return 0;
  }
  // On -1 from here on, the caller's record may already be partly filled.
  if (VEMOSchedInitTaskFromHash(pTask, hash.get()) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Init task from hash failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  if (VEMOSchedNextTriggerTime(pTask) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to obtain next trigger time. id:[%ld]. " VEMO_ERROR_FORMAT,
              kSource, __LINE__, id, VEMO_ERROR_ARGS);
    return -1;
  }
  return 1;
}
