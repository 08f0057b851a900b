#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "core/container_handle.h"
#include "core/log.h"
#include "core/proc.h"
#include "owned_lists.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/path.h"
#include "plugin_error_keeper.h"
#include "script_time_limit.h"
#include "service/plugin.h"

namespace {

constexpr char kSource[] = "plugin_action";
constexpr char kPath[] =
    "/sbin:/bin:/usr/sbin:/usr/bin:/usr/vemo/sbin:/usr/vemo/bin:/usr/local/sbin:/usr/local/bin";
constexpr int kErrFork = 0x9700;
constexpr int kErrChildFailed = 0x8000;

// In the child: the environment becomes PATH and the handle's arguments. False when a
// variable cannot be set.
bool SetEnvironment(const VEMO_PLUGIN_HANDLE* handle) {
  vemo::core::SzList names(VLIBCSzListAlloc(1024));
  if (!names || VLIBCSzHashEnumKey(handle->pArgs, names.ref()) < 0 || clearenv() != 0 ||
      setenv("PATH", kPath, 1) != 0) {
    return false;
  }
  for (int i = 0; i < names.get()->nItem; ++i) {
    const char* name = VLIBCSzListGet(names.get(), i);
    if (setenv(name, VLIBCSzHashGetValue(handle->pArgs, name), 1) != 0) {
      return false;
    }
  }
  return true;
}

// In the child: runs every script that is still a regular file, each for at most two
// seconds, and ends the child.
[[noreturn]] void RunScripts(int kind, const VEMO_PLUGIN_HANDLE* handle) {
  // The scripts' paths are resolved beneath the root of the caller's environment, which is
  // about to be cleared: the root is chosen before.
  vemo::platform::Env::Current();
  if (!SetEnvironment(handle)) {
    _exit(1);
  }
  const char* option = kind == VEMO_PLUGIN_ACTION_PRE ? "--pre" : "--post";
  for (int i = 0; i < handle->pScripts->nItem; ++i) {
    const char* script = VLIBCSzListGet(handle->pScripts, i);
    struct stat st;
    if (vemo::platform::StatFile(vemo::platform::Path::Appliance(script), &st) != 0 ||
        !S_ISREG(st.st_mode)) {
      continue;
    }
    if (VLIBCProcTimedExecWithEnv(vemo::service::kScriptSeconds, script, option, nullptr) < 0) {
      vemo::Log(LOG_ERR, "%s:%d Fail to execute service plugin script (%s %d) " VEMO_ERROR_FORMAT,
                kSource, __LINE__, script, kind, VEMO_ERROR_ARGS);
    }
  }
  _exit(0);
}

}  // namespace

int VEMOPluginAction(int kind, VEMO_PLUGIN_HANDLE* pHandle) {
  vemo::service::ErrorCodeKeeper keeper(kSource, __LINE__);
  if (kind != VEMO_PLUGIN_ACTION_PRE && kind != VEMO_PLUGIN_ACTION_POST) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  if (pHandle == nullptr || !pHandle->fInit) {
    return 0;
  }
  pid_t pid = VLIBCProcForkCloseIo();
  if (pid == 0) {
    RunScripts(kind, pHandle);
  }
  bool ok = pid > 0;
  if (!ok) {
    VLIBCErrorSet(kErrFork, kSource, __LINE__);
  } else {
    int status = 0;
    pid_t waited = -1;
    do {
      waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // A caller that lets its children be reaped by themselves (ECHILD) cannot learn the
    // child's status: the run counts as done.
    ok = waited < 0 ? errno == ECHILD : WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) {
      VLIBCErrorSet(kErrChildFailed, kSource, __LINE__);
    }
  }
  if (!ok) {
    vemo::Log(LOG_ERR, "%s:%d Plugin action Failed " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  return 0;
}
