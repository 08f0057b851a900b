/*
 * Writes, replaces or deletes one power entry in the list of the kind decoded from the ID, under
 * the power store's lock. It returns 1 after writing the list back, 0 when the ID is not a power
 * ID or a deletion finds nothing, and -1 on a lock, read, full or write failure.
 */
#include <vector>

#include "backend/power_task.h"
#include "core/error.h"
#include "core/lock_file.h"
#include "core/log.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoautopower_set_by_id";
}  // namespace

int vemoautopower_set_by_id(long id, const VEMO_SCHED_TASK* pTask) {
  int kind = 0;
  VEMOPowerEntry decoded;
  if (!vemo::schedule::DecodePowerId(id, &kind, &decoded)) {
    return 0;
  }
  vemo::core::StoreLock lock(VEMO_POWER_SCHED_CONF);
  if (!lock.ok()) {
    return -1;
  }
  std::vector<VEMOPowerEntry> entries;
  if (!vemo::schedule::ReadPowerEntries(kind, &entries, kSource)) {
    return -1;
  }
  auto found = entries.begin();
  // The match is by each stored entry's derived ID, so the first entry that derives to id is the
  // one replaced or erased.
  while (found != entries.end() && vemo::schedule::PowerId(kind, *found) != id) {
    ++found;
  }
  if (pTask != nullptr) {
    const VEMOPowerEntry entry = vemo::schedule::TaskToPowerEntry(*pTask);
    if (found != entries.end()) {
      *found = entry;
    } else if (entries.size() < VEMO_POWER_ENTRY_MAX) {
      // New entries go at the end while the list holds fewer than VEMO_POWER_ENTRY_MAX.
      entries.push_back(entry);
    } else {
      // The file's readers take 100 entries: a 101st would be lost without a word.
      vemo::Log(LOG_ERR, "%s:%d Power schedule is full. num:[%d]", kSource, __LINE__,
                static_cast<int>(entries.size()));
      VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
      return -1;
    }
  } else if (found == entries.end()) {
    return 0;
  } else {
    entries.erase(found);
  }
  // The whole list of the kind is written back. A deletion therefore moves every later entry down
  // one place, which changes their positions in names built from the index.
  if (VEMOAutoPowerConfSet(kind, static_cast<int>(entries.size()), entries.data()) < 0) {
    vemo::Log(LOG_ERR, "%s:%d VEMOAutoPowerConfSet failed. num:[%d] " VEMO_ERROR_FORMAT, kSource,
              __LINE__, static_cast<int>(entries.size()), VEMO_ERROR_ARGS);
    return -1;
  }
  return 1;
}
