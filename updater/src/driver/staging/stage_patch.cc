#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/file_status.h"
#include "core/log.h"
#include "core/proc.h"
#include "driver/version/version_keys.h"
#include "platform/env.h"
#include "platform/files.h"
#include "updater/precheck.h"
#include "updater/staging.h"
#include "updater/status_files.h"

namespace {
constexpr char kSource[] = "updater";
constexpr int64_t kReserveKB = 10240;

using vemo::platform::Env;
using vemo::platform::Exists;
using vemo::platform::Path;
using vemo::platform::ShellQuote;

// A shell line running the appliance program `program` with already quoted arguments.
std::string Command(const char* program, std::string_view arguments) {
  return ShellQuote(Env::Current()->Program(program)) + " " + std::string(arguments);
}

// Runs a shell line; false (logged) when it fails.
bool Run(const std::string& command) {
  if (UPDTExecute(command.c_str()) != 0) {
    vemo::Log(LOG_ERR, "%s:%d UPDTExecute(%s) fail.", kSource, __LINE__, command.c_str());
    return false;
  }
  return true;
}

std::string MoveCommand(const std::string& from, const std::string& to) {
  return Command("/bin/mv", "-f -- " + ShellQuote(from) + " " + ShellQuote(to));
}

// Moves `from` (a host path) to `to` by renaming it, as "/bin/mv -f" does when nothing
// is at `to` and both are on one file system; false when it did not (the program then
// moves into an existing folder or copies across file systems).
bool Renamed(const std::string& from, const Path& to) {
  struct stat st;
  return vemo::platform::LinkStatFile(to, &st) != 0 && errno == ENOENT &&
         vemo::platform::RenameFile(Path::Host(from), to) == 0;
}

// Whether the system archive is unpacked: always with `fDecompress`, else when the
// volume has room for everything unpacked plus the reserve.
bool ShouldUnpack(const char* szVolume, const PatchVersion& patch, int fDecompress) {
  if (fDecompress) {
    return true;
  }
  const int64_t sum =
      vemo::updater::AddSizes(vemo::updater::AddSizes(patch.extractsize, patch.packageextractsize),
                              patch.indexdbextractsize);
  if (sum <= 0) {
    vemo::Log(LOG_ERR, "%s:%d Bad parameters %lld", kSource, __LINE__, static_cast<long long>(sum));
    return false;
  }
  struct statfs fs;
  if (Env::Current()->StatFs(szVolume, &fs) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to statfs %s [%m]", kSource, __LINE__,
              Path::Appliance(szVolume).c_str());
    return false;
  }
  const unsigned long long free_kb = (static_cast<unsigned long long>(fs.f_bsize) *
                                      static_cast<unsigned long long>(fs.f_bavail)) >>
                                     10;
  const auto needed = static_cast<unsigned long long>(vemo::updater::AddSizes(sum, kReserveKB));
  if (needed > free_kb) {
    vemo::Log(LOG_ERR, "%s:%d Require %llu KB > free space %llu KB", kSource, __LINE__, needed,
              free_kb);
    return false;
  }
  return true;
}

// ('C', 0.7 × percent of `extractKB` that `target` holds so far).
void ReportUnpacking(const Path& target, int64_t extractKB) {
  int64_t percent = 0;
  struct stat st;
  if (extractKB > 0 && vemo::platform::StatFile(target, &st) == 0) {
    percent = std::min<int64_t>(static_cast<int64_t>(st.st_size / 1024) * 100 / extractKB, 100);
  }
  UPDTSetProgress('C', static_cast<int>(0.7 * static_cast<double>(percent)));
}

// Unpacks `source` into `target` in a child process, reporting progress every second
// while it runs and going on as soon as it ends. True when the child exited with status 0.
bool Unpack(const std::string& source, const Path& target, int64_t extractKB) {
  vemo::Log(LOG_ERR, "%s:%d Decompress hda1.tgz to VemoUpgrade.tar", kSource, __LINE__);
  const std::string command =
      Command("/usr/bin/xz", "-cd " + ShellQuote(source) + " > " + ShellQuote(target.str()));
  std::fflush(nullptr);
  const pid_t pid = VLIBCProcForkCloseIo();
  if (pid < 0) {
    vemo::Log(LOG_ERR, "%s:%d VLIBCProcFork fail" VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return false;
  }
  if (pid == 0) {
    _exit(Run(command) ? 0 : 1);
  }
  // A record at once, then one a second while the child runs; its end is seen at once.
  for (int wait_ms = 0;; wait_ms = 1000) {
    int status = 0;
    const int ended = VLIBCProcWaitChild(pid, wait_ms, &status);
    if (ended != 0) {
      return ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    ReportUnpacking(target, extractKB);
  }
}

// Takes the group install tools out of the unpacked system archive.
bool ExtractGroupInstallTools(const Path& target, const Path& volume) {
  vemo::Log(LOG_ERR, "%s:%d Get tools for group install", kSource, __LINE__);
  const std::string archive =
      "-xf " + ShellQuote(target.str()) + " -C " + ShellQuote(volume.str()) + " ";
  if (!Run(Command("/bin/tar", archive + "sbin/lvm usr/vemo/bin/spacetool"))) {
    return false;
  }
  Run(Command("/bin/tar", archive + "lib/modules/dm-mod.ko"));
  return true;
}

// Places the system archive on the volume; false on failure.
bool StageSystemArchive(const std::string& patchDir, const char* szVolume,
                        const PatchVersion& patch, int fDecompress) {
  const std::string source = patchDir + "/hda1.tgz";
  const Path volume = Path::Appliance(szVolume);
  if (!ShouldUnpack(szVolume, patch, fDecompress)) {
    vemo::Log(LOG_ERR, "%s:%d Move hda1.tgz to VemoUpgrade.tar.gz", kSource, __LINE__);
    const Path moved = volume.Child("VemoUpgrade.tar.gz");
    return Renamed(source, moved) || Run(MoveCommand(source, moved.str()));
  }
  const Path target = volume.Child("VemoUpgrade.tar");
  if (!Unpack(source, target, patch.extractsize)) {
    return false;
  }
  return !VLIBCFileExist("/tmp/lock.grinst") || ExtractGroupInstallTools(target, volume);
}

// Removes what a failed staging may have left on the volume.
void CleanUp(const char* szVolume) {
  const Path volume = szVolume != nullptr ? Path::Appliance(szVolume) : Path();
  if (volume.empty()) {
    return;
  }
  for (const char* name : {"VemoUpgrade.tar", "VemoUpgrade.tar.gz"}) {
    const Path path = volume.Child(name);
    if (Exists(path) && vemo::platform::RemoveFile(path) != 0) {
      vemo::Log(LOG_ERR, "%s:%d unlink %s fail [%m]", kSource, __LINE__, path.c_str());
    }
  }
  const Path packages = volume.Child("VemoUpgradePackages");
  if (Exists(packages) && VLIBCExec("/bin/rm", "-rf", "--", packages.c_str(), nullptr) != 0) {
    vemo::Log(LOG_ERR, "%s:%d remove %s fail [%m]", kSource, __LINE__, packages.c_str());
  }
}
}  // namespace

int UPDTStagePatch(const char* szPatchDir, const char* szVolume, const PatchVersion* pPatch,
                   int fDecompress) {
  if (szPatchDir == nullptr || szVolume == nullptr || pPatch == nullptr) {
    CleanUp(szVolume);
    return -1;
  }
  const Path volume = Path::Appliance(szVolume);
  if (volume.empty()) {
    return -1;  // a path that climbs out of the root names nothing to stage on or clean
  }
  const std::string patch_dir = szPatchDir;
  if (Exists(Path::Host(patch_dir + "/hda1.tgz")) &&
      !StageSystemArchive(patch_dir, szVolume, *pPatch, fDecompress)) {
    CleanUp(szVolume);
    return -1;
  }
  UPDTSetProgress('C', 70);
  const Path packages = volume.Child("VemoUpgradePackages");
  if (Exists(Path::Host(patch_dir + "/packages")) && !Renamed(patch_dir + "/packages", packages) &&
      UPDTExecute(MoveCommand(patch_dir + "/packages", packages.str()).c_str()) != 0) {
    vemo::Log(LOG_ERR, "%s:%d mv packages to %s/VemoUpgradePackages fail.", kSource, __LINE__,
              volume.c_str());
  }
  const Path indexdb = volume.Child("VemoUpgradeIndexdb.tgz");
  if (Exists(Path::Host(patch_dir + "/indexdb.tgz")) &&
      !Renamed(patch_dir + "/indexdb.tgz", indexdb) &&
      UPDTExecute(MoveCommand(patch_dir + "/indexdb.tgz", indexdb.str()).c_str()) != 0) {
    vemo::Log(LOG_ERR, "%s:%d mv indexdb.tgz to %s/VemoUpgradeIndexdb.tgz fail.", kSource, __LINE__,
              volume.c_str());
  }
  return 0;
}
