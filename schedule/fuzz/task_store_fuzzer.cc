// Lists the tasks of an arbitrary task store. Every task listed is written to its
// stored form and read back: written again, it gives the same stored form.
#include <cstdlib>
#include <string>

#include "core/container_handle.h"
#include "fuzz_root.h"
#include "schedule/backend.h"
#include "schedule/task_handle.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

// The stored form of a task.
vemo::core::SzHash Stored(const VEMO_SCHED_TASK& task) {
  vemo::core::SzHash hash(VLIBCSzHashAlloc(4096));
  Check(VEMOSchedInitHashFromTask(hash.ref(), &task) == 0);
  return hash;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vemo::fuzz::WriteFile(std::string(reinterpret_cast<const char*>(data), size),
                        VEMO_SCHED_CONF_TMP);
  PVEMO_SCHED_TASK list = nullptr;
  const int count = vemoschedule_list_get(&list, nullptr);
  int listed = 0;
  for (PVEMO_SCHED_TASK task = list; task != nullptr; task = task->Next) {
    const vemo::core::SzHash stored = Stored(*task);
    vemo::schedule::TaskHandle again(
        static_cast<PVEMO_SCHED_TASK>(std::calloc(1, sizeof(VEMO_SCHED_TASK))));
    Check(again && VEMOSchedInitTaskFromHash(again.get(), stored.get()) == 0);
    Check(vemo::fuzz::HashLines(Stored(*again.get()).get()) == vemo::fuzz::HashLines(stored.get()));
    ++listed;
  }
  Check(count < 0 ? list == nullptr : listed == count);
  VEMOSchedTaskListFree(&list);
  return 0;
}
