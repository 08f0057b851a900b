#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>

#include <string>

#include "core/log.h"
#include "core/proc.h"
#include "platform/env.h"
#include "platform/files.h"
#include "updater/precheck.h"
#include "updater/staging.h"

namespace {
constexpr char kSource[] = "updater";
constexpr char kTmpRoot[] = "/tmpRoot";

using vemo::platform::Env;
using vemo::platform::ShellQuote;

// The exit code of a shell line (-1 when the shell could not be run or the command was
// killed).
int Shell(const char* program, const std::string& arguments) {
  const std::string command = ShellQuote(Env::Current()->Program(program)) + " " + arguments;
  const int status = VLIBCSystem(command.c_str());
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
    if (vemo::platform::StatFile(vemo::platform::Path::Host(file), &st) != 0) {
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

// Copies the files into `destination` (an appliance path), made anew.
void CopyImage(const char* files, int count, const std::string& destination) {
  const std::string target = vemo::platform::Path::Appliance(destination).str();
  int code = Shell("/bin/rm", "-rf " + ShellQuote(target));
  if (code != 0) {
    vemo::Log(LOG_ERR, "%s:%d fail to clear vemo boot folder (%s). WEXITSTATUS()=%d", kSource,
              __LINE__, target.c_str(), code);
  }
  code = Shell("/bin/mkdir", "-p " + ShellQuote(target));
  if (code != 0) {
    vemo::Log(LOG_ERR, "%s:%d fail to create vemo boot folder (%s). WEXITSTATUS()=%d", kSource,
              __LINE__, target.c_str(), code);
    vemo::Log(LOG_ERR, "%s:%d fail to make vemo boot folder (%s).", kSource, __LINE__,
              target.c_str());
    return;
  }
  for (int i = 0; i < count; ++i) {
    const char* file = files + static_cast<size_t>(i) * VEMO_PATCH_FILE_SLOT;
    code = Shell("/bin/cp", "-f " + ShellQuote(file) + " " + ShellQuote(target));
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
