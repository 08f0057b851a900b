#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>

#include <string>

#include "core/log.h"
#include "core/proc.h"
#include "platform/env.h"
#include "platform/file.h"
#include "platform/files.h"
#include "updater/precheck.h"
#include "updater/staging.h"

namespace {
constexpr char kSource[] = "updater";
constexpr char kTmpRoot[] = "/tmpRoot";

using vemo::platform::Env;
using vemo::platform::File;
using vemo::platform::Path;

// Whether the system partition has room for the `count` files of `files`.
bool HasRoom(const char* files, int count) {
  bool short_of_room = false;
  struct statfs fs;
  long long free_bytes = 0;
  if (Env::Current()->StatFs(kTmpRoot, &fs) != 0) {
    vemo::Log(LOG_ERR, "%s:%d failed to statfs %s", kSource, __LINE__, kTmpRoot);
    short_of_room = true;
  } else {
    free_bytes = static_cast<long long>(fs.f_bsize) * static_cast<long long>(fs.f_bavail);
  }
  for (int i = 0; i < count; ++i) {
    const char* file = files + static_cast<size_t>(i) * VEMO_PATCH_FILE_SLOT;
    struct stat st;
    if (vemo::platform::StatFile(Path::Host(file), &st) != 0) {
      vemo::Log(LOG_ERR, "%s:%d can't stat file %s", kSource, __LINE__, file);
      short_of_room = true;
      continue;
    }
    free_bytes -= static_cast<long long>(st.st_blocks) * 512;
  }
  if (free_bytes < 0) {
    vemo::Log(LOG_ERR, "%s:%d not enough space.", kSource, __LINE__);
    short_of_room = true;
  }
  return !short_of_room;
}

// Copies the file `file` (relative to the current folder) into the folder `target` as
// "/bin/cp -f" does: a new file gets the source's permission bits less the umask, an
// existing one keeps its own, one that cannot be opened is removed and made anew.
// Returns cp's exit code: 0, or 1 (errno set).
int CopyInto(const char* file, const Path& target) {
  const Path source_path = Path::Host(file);
  File source = File::Open(source_path, O_RDONLY);
  struct stat st;
  if (!source || source.Status(&st) != 0) {
    return 1;
  }
  const Path copy = target.Child(source_path.Name());
  const mode_t mode = st.st_mode & 0777;
  File out = File::Open(copy, O_WRONLY | O_CREAT | O_TRUNC, mode);
  if (!out && vemo::platform::RemoveFile(copy) == 0) {
    out = File::Open(copy, O_WRONLY | O_CREAT | O_TRUNC, mode);
  }
  if (!out) {
    return 1;
  }
  char block[65536];
  for (ssize_t n = source.Read(block, sizeof block); n != 0; n = source.Read(block, sizeof block)) {
    if (n < 0 || out.WriteAll(block, static_cast<size_t>(n)) != 0) {
      return 1;
    }
  }
  return out.Close() == 0 ? 0 : 1;
}

// Copies the files into `destination` (an appliance path), made anew. The clearing and
// the copies are done here, as "/bin/rm -rf" and "/bin/cp -f" would do them; the folder
// is made by "/bin/mkdir -p", whose permission bits follow the umask.
void CopyImage(const char* files, int count, const std::string& destination) {
  const Path target_path = Path::Appliance(destination);
  const std::string& target = target_path.str();
  int code = vemo::platform::RemoveTree(target_path) == 0 ? 0 : 1;
  if (code != 0) {
    vemo::Log(LOG_ERR, "%s:%d fail to clear vemo boot folder (%s). WEXITSTATUS()=%d", kSource,
              __LINE__, target.c_str(), code);
  }
  code = VLIBCExec("/bin/mkdir", "-p", target.c_str(), nullptr, nullptr);
  if (code != 0) {
    vemo::Log(LOG_ERR, "%s:%d fail to create vemo boot folder (%s). WEXITSTATUS()=%d", kSource,
              __LINE__, target.c_str(), code);
    vemo::Log(LOG_ERR, "%s:%d fail to make vemo boot folder (%s).", kSource, __LINE__,
              target.c_str());
    return;
  }
  for (int i = 0; i < count; ++i) {
    const char* file = files + static_cast<size_t>(i) * VEMO_PATCH_FILE_SLOT;
    code = CopyInto(file, target_path);
    if (code != 0) {
      vemo::Log(LOG_ERR,
                "%s:%d fail to backup image files. file(%s), to path(%s), WEXITSTATUS()=%d",
                kSource, __LINE__, file, target.c_str(), code);
      vemo::Log(LOG_ERR, "%s:%d fail to back up image to %s", kSource, __LINE__, target.c_str());
      return;
    }
  }
  vemo::Log(LOG_ERR, "%s:%d successfully backup image for System Migration in path (%s).", kSource,
            __LINE__, target.c_str());
}

void BackUp() {
  char files[1024];
  int count = 0;
  if (VEMOSystemPatchFileGet(files, sizeof files, &count) != 0) {
    vemo::Log(LOG_ERR, "%s:%d fail to get system patch file names", kSource, __LINE__);
    return;
  }
  char device[32];
  if (VEMOSysPartitionPathGet(device, sizeof device) != 0 || UPDTMountRoot(device, kTmpRoot) != 0) {
    vemo::Log(LOG_ERR, "%s:%d fail to mount root partition at %s", kSource, __LINE__, kTmpRoot);
    return;
  }
  if (!HasRoom(files, count)) {
    vemo::Log(LOG_ERR, "%s:%d not enough space for backup vemo image.", kSource, __LINE__);
    return;
  }
  CopyImage(files, count, std::string(kTmpRoot) + "/.vemo/patch");
}
}  // namespace

void UPDTBackupSystemImage(void) {
  BackUp();
  UPDTUmount(kTmpRoot);
}
