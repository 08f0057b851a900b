/*
 * Turns sections of the task store into heap task records with their next trigger time. NewRecord
 * allocates a record and zeroes everything except the bytes after each text field's first byte.
 * ReadStoredTask fills the record from a section's entries and computes its next trigger time. It
 * splits the outcomes into a record, a skippable section or an out-of-memory failure.
 * ForEachStoredTask walks the working copy through core::ForEachSection and passes each record to
 * `take`. It continues over skippable sections and stops on failure or when `take` returns false.
 */
#include "store/stored_task.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/error.h"
#include "core/file_status.h"
#include "core/log.h"
#include "core/section_reader.h"
#include "schedule/date.h"

namespace vemo::schedule {
namespace {

// The byte offset and size of one text member of VEMO_SCHED_TASK.
struct TextField {
  size_t offset;
  size_t size;
};

#define TEXT_FIELD(member) \
  { offsetof(VEMO_SCHED_TASK, member), sizeof(VEMO_SCHED_TASK::member) }

// The record's text fields in the order of their offsets.
constexpr TextField kTextFields[] = {
    TEXT_FIELD(Name), TEXT_FIELD(NextTriggerTime), TEXT_FIELD(EditDialog), TEXT_FIELD(EditForm),
    TEXT_FIELD(App),  TEXT_FIELD(AppName),         TEXT_FIELD(AppArgs),    TEXT_FIELD(Action),
    TEXT_FIELD(Cmd),
};

#undef TEXT_FIELD

// A record whose members are zero and whose texts are empty: filling it writes every
// text with its terminator, so the rest of each text buffer (most of the record's 30 KiB)
// is neither zeroed nor touched.
PVEMO_SCHED_TASK NewRecord() {
  // The record comes from malloc, and the failure paths below release it with VEMOSchedTaskFree.
  auto* record = static_cast<PVEMO_SCHED_TASK>(std::malloc(sizeof(VEMO_SCHED_TASK)));
  if (record == nullptr) {
    return nullptr;
  }
  auto* bytes = reinterpret_cast<unsigned char*>(record);
  size_t from = 0;
  // This needs kTextFields in ascending offset order with no overlap. For example, with a text at
  // offset 8 of size 64, bytes 0 to 8 are zeroed and the next memset starts at 72.
  for (const TextField& field : kTextFields) {
    std::memset(bytes + from, 0, field.offset + 1 - from);  // up to the text's terminator
    from = field.offset + field.size;
  }
  // This zeroes everything after the last text field.
  std::memset(bytes + from, 0, sizeof(VEMO_SCHED_TASK) - from);
  return record;
}

}  // namespace

StoredTask ReadStoredTask(const char* name, const VEMO_SZ_HASH* entries, const char* source,
                          PVEMO_SCHED_TASK* task) {
  PVEMO_SCHED_TASK record = NewRecord();
  if (record == nullptr) {
    Log(LOG_ERR, "%s:%d malloc VEMO_SCHED_TASK failed. key:[%s]", source, __LINE__, name);
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, source, __LINE__);
    return StoredTask::kFailed;
  }
  // An init failure is not fatal: the record is freed and the section counts as no task.
  if (VEMOSchedInitTaskFromHash(record, entries) != 0) {
    Log(LOG_ERR, "%s:%d Init task from hash failed. " VEMO_ERROR_FORMAT, source, __LINE__,
        VEMO_ERROR_ARGS);
    VEMOSchedTaskFree(record);
    return StoredTask::kNoTask;
  }
  // A section without a computable next trigger time is likewise skipped.
  if (VEMOSchedNextTriggerTime(record) != 0) {
    Log(LOG_ERR, "%s:%d Failed to obtain next trigger time. id:[%ld]. " VEMO_ERROR_FORMAT, source,
        __LINE__, static_cast<long>(record->ID), VEMO_ERROR_ARGS);
    VEMOSchedTaskFree(record);
    return StoredTask::kNoTask;
  }
  *task = record;
  return StoredTask::kTask;
}

bool ForEachStoredTask(const char* source, const std::function<bool(PVEMO_SCHED_TASK)>& take) {
  // Without a working copy there is nothing to hand over, and that still counts as success.
  if (VLIBCFileExist(VEMO_SCHED_CONF_TMP) != 1) {
    return true;
  }
  return core::ForEachSection(
      VEMO_SCHED_CONF_TMP, [&](const std::string& name, core::SzHash* entries) {
        PVEMO_SCHED_TASK task = nullptr;
        // For kTask, the result of `take` decides whether to continue. For kNoTask, the walk
        // continues. For kFailed, it falls through to return false.
        switch (ReadStoredTask(name.c_str(), entries->get(), source, &task)) {
          case StoredTask::kTask:
            return take(task);
          case StoredTask::kNoTask:
            return true;
          case StoredTask::kFailed:
            break;
        }
        return false;
      });
}

}  // namespace vemo::schedule
