/*
 * Fills a task from the stored power entry whose derived ID equals id. It returns 1 when found, 0
 * when id is not a power ID or no entry of its kind matches, and -1 after a read, default or
 * conversion failure.
 */
#include <cstdio>
#include <vector>

#include "backend/power_task.h"
#include "core/log.h"
#include "schedule/backend.h"
#include "schedule/date.h"

namespace {
constexpr char kSource[] = "vemoautopower_get_by_id";
}  // namespace

int vemoautopower_get_by_id(long id, PVEMO_SCHED_TASK pTask) {
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  // Backend is set before any lookup, so even a not-found result leaves it marked as a power task.
  pTask->Backend = VEMO_SCHED_BACKEND_AUTOPOWER;
  int kind = 0;
  VEMOPowerEntry entry;
  if (!vemo::schedule::DecodePowerId(id, &kind, &entry)) {
    return 0;
  }
  std::vector<VEMOPowerEntry> entries;
  if (!vemo::schedule::ReadPowerEntries(kind, &entries, kSource)) {
    return -1;
  }
  size_t index = 0;
  // Linear search by derived ID. The position also numbers the name, so the third power-off entry
  // becomes "Poweroff 2".
  while (index < entries.size() && vemo::schedule::PowerId(kind, entries[index]) != id) {
    ++index;
  }
  if (index == entries.size()) {
    return 0;
  }
  if (vemoautopower_get_default(pTask) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Get default failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  std::snprintf(pTask->Name, sizeof pTask->Name, "Power%s %d", kind == VEMO_POWER_ON ? "on" : "off",
                static_cast<int>(index));
  pTask->ID = static_cast<int>(id);
  // The entry decoded from id is the one converted, not entries[index]; the list is used only to
  // confirm the ID and to find the position.
  if (vemo::schedule::PowerEntryToTask(kind, entry, pTask, kSource) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Get task from Power schedule failed. id:[%ld]", kSource, __LINE__,
              id);
    return -1;
  }
  return 1;
}
