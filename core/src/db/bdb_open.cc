#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>

#include "core/bdb.h"
#include "core/log.h"
#include "platform/env.h"
#include "platform/file.h"
#include "platform/files.h"
#include "stored_word.h"

namespace {

constexpr char kSource[] = "bdb_open";

// The B-tree parameters as the 1.85 library reads them: its flags word is a long, where
// the record of the header has a 32-bit word. The two agree only on 32-bit machines; on
// a 64-bit big-endian one the header's flags land in the library's high half and the
// open fails.
struct BtreeInfo185 {
  unsigned long flags;
  unsigned int cachesize;
  int maxkeypage;
  int minkeypage;
  unsigned int psize;
  int (*compare)(const DBT*, const DBT*);
  size_t (*prefix)(const DBT*, const DBT*);
  int lorder;
};

// Whether the file starts like a file of any Berkeley DB release: the 1.x B-tree and
// hash files carry their magic number first, later releases after a 12-byte log
// sequence number and page number (B-tree, hash, queue and heap); either byte order.
bool HoldsDatabaseMagic(const vemo::platform::Path& path) {
  vemo::platform::File file = vemo::platform::File::Open(path, O_RDONLY);
  unsigned char head[16];
  if (!file || file.ReadAt(head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) {
    return false;
  }
  const auto word = [&head](int at, bool big) { return vemo::core::StoredWord(head + at, big); };
  for (bool big : {false, true}) {
    for (uint32_t magic : {uint32_t{BTREEMAGIC}, uint32_t{HASHMAGIC}}) {
      if (word(0, big) == magic) {
        return true;
      }
    }
    for (uint32_t magic : {uint32_t{BTREEMAGIC}, uint32_t{HASHMAGIC}, 0x042253u, 0x074582u}) {
      if (word(12, big) == magic) {
        return true;
      }
    }
  }
  return false;
}

// The library answers EINVAL both for a file that is not one of its B-tree files and
// for bad arguments. The file is removed, so that its owner rebuilds it, only when the
// open may write and the path is a regular file that no Berkeley DB release wrote.
void ReportInvalid(const char* szPath, const vemo::platform::Path& path, int flags) {
  const int error = errno;
  struct stat st;
  const bool foreign = vemo::platform::LinkStatFile(path, &st) == 0 && S_ISREG(st.st_mode) &&
                       !HoldsDatabaseMagic(path);
  errno = error;
  if (!foreign) {
    vemo::Log(LOG_NOTICE, "%s:%d errno=%d/%m, dbopen failed.", kSource, __LINE__, error);
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return;
  }
  if ((flags & O_ACCMODE) == O_RDONLY) {
    vemo::Log(LOG_ERR, "%s:%d [%s] format error.", kSource, __LINE__, szPath);
  } else {
    vemo::Log(LOG_ERR, "%s:%d [%s] format error, remove it.", kSource, __LINE__, szPath);
    if (vemo::platform::RemoveFile(path) != 0) {
      vemo::Log(LOG_ERR, "%s:%d errno=%d/%m, unlink failed.", kSource, __LINE__, errno);
    }
  }
  VLIBCErrorSet(VLIBC_ERR_DB_FORMAT, kSource, __LINE__);
}

}  // namespace

VEMO_BDB* VLIBCBdbOpen(const char* szPath, int flags, int dup) {
  if (szPath == nullptr || *szPath == '\0') {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return nullptr;
  }
  auto* handle = new (std::nothrow) VEMO_BDB{};
  if (handle == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
    return nullptr;
  }
  const vemo::platform::Path path = vemo::platform::Path::Appliance(szPath);
  BtreeInfo185 info{};
  info.flags = R_DUP;
  errno = 0;
  // The library opens the file itself: it gets the path with a last link followed
  // beneath the root.
  handle->pDb = dbopen(vemo::platform::Env::Current()->Followed(path).c_str(), flags, 0666,
                       DB_BTREE, dup == 1 ? &info : nullptr);
  if (handle->pDb != nullptr) {
    // A read-only open leaves the file as it is.
    if ((flags & O_ACCMODE) != O_RDONLY && geteuid() == 0 &&
        vemo::platform::ChangeMode(path, 0666) != 0) {
      vemo::Log(LOG_ERR, "%s:%d errno=%d/%m, chmod failed.", kSource, __LINE__, errno);
    }
    handle->cursorType = VEMO_BDB_CURSOR_NEXT;
    return handle;
  }
  delete handle;
  switch (errno) {
    case EINVAL:
      ReportInvalid(szPath, path, flags);
      break;
    case EACCES:
      VLIBCErrorSet(VLIBC_ERR_ACCESS, kSource, __LINE__);
      break;
    case ENOSPC:
      VLIBCErrorSet(VLIBC_ERR_NO_SPACE, kSource, __LINE__);
      break;
    case ENOENT:
      VLIBCErrorSet(VLIBC_ERR_NO_SUCH_FILE, kSource, __LINE__);
      break;
    default:
      vemo::Log(LOG_NOTICE, "%s:%d errno=%d/%m, dbopen failed.", kSource, __LINE__, errno);
      VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
      break;
  }
  return nullptr;
}
