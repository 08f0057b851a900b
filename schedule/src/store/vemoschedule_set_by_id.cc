#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/container_handle.h"
#include "core/error.h"
#include "core/file_replace.h"
#include "core/file_status.h"
#include "core/lock_file.h"
#include "core/log.h"
#include "core/section.h"
#include "platform/files.h"
#include "platform/path.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoschedule_set_by_id";

// The private scratch copy of a change, removed when the change ends.
class ScratchCopy {
 public:
  ScratchCopy() {
    char path[64];
    std::snprintf(path, sizeof path, "%s.%d", VEMO_SCHED_CONF_SCRATCH, static_cast<int>(getpid()));
    path_ = path;
  }
  ~ScratchCopy() { vemo::platform::RemoveFile(vemo::platform::Path::Appliance(path_)); }
  ScratchCopy(const ScratchCopy&) = delete;
  ScratchCopy& operator=(const ScratchCopy&) = delete;

  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// Replaces `to` by a copy of `from`; only the scratch copy is left unsynced. false after
// logging.
bool CopyStore(const char* from, const char* to,
               vemo::core::FileRewrite::Durability durability = vemo::core::FileRewrite::kSynced) {
  if (vemo::core::FileCopy(from, to, durability) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Copy sched conf failed. [%s] -> [%s] " VEMO_ERROR_FORMAT, kSource,
              __LINE__, from, to, VEMO_ERROR_ARGS);
    return false;
  }
  return true;
}

// Writes the task's section into the scratch copy: 1, or -1 after logging.
int WriteSection(const char* scratch, const char* section, const VEMO_SCHED_TASK& task) {
  vemo::core::SzHash hash(VLIBCSzHashAlloc(4096));
  if (!hash) {
    vemo::Log(LOG_ERR, "%s:%d VLIBCSzHashAlloc failed." VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  if (VEMOSchedInitHashFromTask(hash.ref(), &task) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Init hash from task failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  const int replaced = VLIBCFileSetSection(scratch, section, nullptr, hash.get(), nullptr);
  if (replaced < 0) {
    vemo::Log(LOG_ERR, "%s:%d Save section [%s] to [%s] failed. " VEMO_ERROR_FORMAT, kSource,
              __LINE__, section, scratch, VEMO_ERROR_ARGS);
    return -1;
  }
  if (replaced == 0 && VLIBCFileAddSection(scratch, section, hash.get(), nullptr) < 0) {
    vemo::Log(LOG_ERR, "%s:%d Add section [%s] to [%s] failed. " VEMO_ERROR_FORMAT, kSource,
              __LINE__, section, scratch, VEMO_ERROR_ARGS);
    return -1;
  }
  return 1;
}
}  // namespace

int vemoschedule_set_by_id(long id, const VEMO_SCHED_TASK* pTask) {
  char section[32];
  std::snprintf(section, sizeof section, "%ld", id);
  vemo::core::StoreLock lock(VEMO_SCHED_CONF_TMP);
  if (!lock.ok()) {
    return -1;
  }
  const bool stored = VLIBCFileExist(VEMO_SCHED_CONF_TMP) == 1;
  if (pTask == nullptr && !stored) {
    return 0;
  }
  ScratchCopy scratch;
  if (stored) {
    if (!CopyStore(VEMO_SCHED_CONF_TMP, scratch.path(), vemo::core::FileRewrite::kUnsynced)) {
      return -1;
    }
  } else if (vemo::core::FileReplaceContent(scratch.path(), "", 0,
                                            vemo::core::FileRewrite::kUnsynced) != 0) {
    vemo::Log(LOG_ERR, "%s:%d VLIBCFileTouch [%s] failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              scratch.path(), VEMO_ERROR_ARGS);
    return -1;
  }
  int changed = 0;
  if (pTask != nullptr) {
    changed = WriteSection(scratch.path(), section, *pTask);
  } else {
    changed = VLIBCFileRemoveSection(scratch.path(), section);
    if (changed < 0) {
      vemo::Log(LOG_ERR, "%s:%d VLIBCFileRemoveSection [%s] from [%s] failed." VEMO_ERROR_FORMAT,
                kSource, __LINE__, section, scratch.path(), VEMO_ERROR_ARGS);
    }
  }
  if (changed <= 0) {
    return changed;
  }
  if (!CopyStore(scratch.path(), VEMO_SCHED_CONF) ||
      !CopyStore(scratch.path(), VEMO_SCHED_CONF_TMP)) {
    return -1;
  }
  return 1;
}
