// The change shared by both back-ends' create, edit and remove operations: write or
// remove one stored entry, then bring the system in line with the store, under the
// store's lock.
#ifndef VEMO_SCHEDULE_BACKEND_STORE_AND_SYNC_H_
#define VEMO_SCHEDULE_BACKEND_STORE_AND_SYNC_H_

#include "schedule/task.h"

namespace vemo::schedule {

struct BackendStore {
  const char* path;  // the store, whose lock file is beside it
  int (*set_by_id)(long id, const VEMO_SCHED_TASK* task);
  // Brings the system in line with the store as a whole, so that a change that a power
  // loss cut short between the store and the system is mended by the next one.
  int (*sync)(void);
  // Before `id` is removed from the store: takes away what the system does with it, so
  // that no power loss leaves the system using an entry no longer stored (may be null).
  int (*release)(long id);
};

// Writes `task` under `id` (or releases and removes `id` when the task is NULL), then
// synchronises unless there was nothing to remove. 1 changed, 0 nothing to remove, -1 after logging
// "set task failed" or `sync_failed` with `source`.
int StoreAndSync(const BackendStore& store, long id, const VEMO_SCHED_TASK* task,
                 const char* sync_failed, const char* source);

// The stores of the two back-ends.
extern const BackendStore kScheduleStore;
extern const BackendStore kPowerStore;

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_BACKEND_STORE_AND_SYNC_H_
