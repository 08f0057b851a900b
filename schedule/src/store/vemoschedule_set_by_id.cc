#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <string>

#include "core/container_handle.h"
#include "core/error.h"
#include "core/file_replace.h"
#include "core/file_status.h"
#include "core/lock_file.h"
#include "core/log.h"
#include "core/section.h"
#include "platform/file.h"
#include "platform/path.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoschedule_set_by_id";
constexpr size_t kSectionRoom = 4096;  // more than a task's section takes

// The new content of the store, built in memory through a stream.
class Content {
 public:
  Content() : out_(fopencookie(&text_, "w", {nullptr, Append, nullptr, nullptr})) {}
  ~Content() {
    if (out_ != nullptr) {
      (void)std::fclose(out_);  // nothing reads the text any more
    }
  }
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;

  std::FILE* out() { return out_; }
  // Makes room for about `size` bytes at once.
  void Reserve(size_t size) { text_.reserve(size); }
  // Flushes the stream; false after recording 0x0B00.
  bool Flush() {
    if (std::fflush(out_) != 0) {
      VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
      return false;
    }
    return true;
  }
  const std::string& text() const { return text_; }

 private:
  static ssize_t Append(void* text, const char* data, size_t size) {
    static_cast<std::string*>(text)->append(data, size);
    return static_cast<ssize_t>(size);
  }

  std::string text_;
  std::FILE* out_;
};

// Writes the store's new content: the sections of the working copy with the task's
// section replaced (or removed when `hash` is NULL), a new section appended after a line
// break when there was none. 1 changed, 0 nothing to remove, -1 after logging.
int NewContent(bool stored, const char* section, VEMO_SZ_HASH* hash, Content* content) {
  if (content->out() == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
    return -1;
  }
  int matched = 0;
  if (stored) {
    vemo::platform::File in =
        vemo::platform::File::OpenStream(vemo::platform::Path::Appliance(VEMO_SCHED_CONF_TMP), "r");
    if (!in) {
      VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
      vemo::Log(LOG_ERR, "%s:%d Open sched conf failed. [%s] " VEMO_ERROR_FORMAT, kSource, __LINE__,
                VEMO_SCHED_CONF_TMP, VEMO_ERROR_ARGS);
      return -1;
    }
    struct stat st;
    if (in.Status(&st) == 0) {
      content->Reserve(static_cast<size_t>(st.st_size) + kSectionRoom);
    }
    matched = vemo::core::ModifySections(in.Stream("r"), content->out(), section, nullptr, hash,
                                         hash != nullptr ? VLIBC_SECTION_REPLACE : 0, nullptr);
    if (matched < 0 || !content->Flush()) {
      vemo::Log(LOG_ERR, "%s:%d Save section [%s] to [%s] failed. " VEMO_ERROR_FORMAT, kSource,
                __LINE__, section, VEMO_SCHED_CONF_TMP, VEMO_ERROR_ARGS);
      return -1;
    }
  }
  if (hash == nullptr || matched == 1) {
    return matched;
  }
  // A new section; an empty store also gets the line break first.
  const std::string& text = content->text();
  if ((text.empty() || text.back() != '\n') && std::fputc('\n', content->out()) == EOF) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  if (VLIBCSzHash2File(content->out(), section, hash, nullptr) < 0 || !content->Flush()) {
    vemo::Log(LOG_ERR, "%s:%d Add section [%s] to [%s] failed. " VEMO_ERROR_FORMAT, kSource,
              __LINE__, section, VEMO_SCHED_CONF_TMP, VEMO_ERROR_ARGS);
    return -1;
  }
  return 1;
}

// Makes the content the whole of the store copy `path`, synced or not; false after
// logging.
bool WriteCopy(const char* path, const Content& content,
               vemo::core::FileRewrite::Durability durability) {
  const std::string& text = content.text();
  if (vemo::core::FileReplaceContent(path, text.data(), static_cast<int>(text.size()),
                                     durability) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Write sched conf failed. [%s] " VEMO_ERROR_FORMAT, kSource, __LINE__,
              path, VEMO_ERROR_ARGS);
    return false;
  }
  return true;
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
  vemo::core::SzHash hash(pTask != nullptr ? VLIBCSzHashAlloc(4096) : nullptr);
  if (pTask != nullptr) {
    if (!hash) {
      vemo::Log(LOG_ERR, "%s:%d VLIBCSzHashAlloc failed." VEMO_ERROR_FORMAT, kSource, __LINE__,
                VEMO_ERROR_ARGS);
      return -1;
    }
    if (VEMOSchedInitHashFromTask(hash.ref(), pTask) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Init hash from task failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
                VEMO_ERROR_ARGS);
      return -1;
    }
  }
  Content content;
  const int changed = NewContent(stored, section, hash.get(), &content);
  if (changed <= 0) {
    return changed;
  }
  // The persistent copy first, synced: a change that reached the working copy is never
  // lost. The working copy lives in "/tmp", memory that a power loss empties: a sync
  // would keep nothing.
  if (!WriteCopy(VEMO_SCHED_CONF, content, vemo::core::FileRewrite::kSynced) ||
      !WriteCopy(VEMO_SCHED_CONF_TMP, content, vemo::core::FileRewrite::kUnsynced)) {
    return -1;
  }
  return 1;
}
