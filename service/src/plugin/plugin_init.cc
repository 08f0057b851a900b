#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "core/container_handle.h"
#include "core/file_dir.h"
#include "core/file_lock.h"
#include "core/log.h"
#include "core/proc.h"
#include "owned_lists.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/path.h"
#include "plugin_error_keeper.h"
#include "script_time_limit.h"
#include "service/plugin.h"
#include "text_field.h"

namespace {

constexpr char kSource[] = "plugin_init";
// How long a killed script may take to be reaped.
constexpr int kReapMs = 10000;

// The interface version that the scripts of each module must speak.
struct Module {
  const char* name;
  int major;
  int minor;
};
constexpr Module kModules[] = {
    {"share", 2, 0}, {"user", 1, 0},           {"service", 1, 0}, {"net", 1, 0},
    {"group", 1, 0}, {"task_scheduler", 1, 0}, {"dirsvs", 1, 0},
};

const char* const kScriptDirs[] = {"/usr/libexec/", "/usr/local/libexec/"};

const Module* FindModule(const char* name) {
  for (const Module& module : kModules) {
    if (std::strcmp(module.name, name) == 0) {
      return &module;
    }
  }
  return nullptr;
}

// An event name stays one directory below the script directories.
bool IsEventName(std::string_view event) {
  return !event.empty() && event != "." && event != ".." &&
         event.find('/') == std::string_view::npos;
}

// Runs `program` with "--sdk-mod-ver", its standard output on a pipe, and puts the first
// line it prints (at most 1023 bytes) into *line. The script must answer and end within
// the script time limit; one still running then is killed, with everything it started,
// and *timed_out is set. False when it could not be run or did not end in time.
bool AskVersion(const std::string& program, std::string* line, bool* timed_out) {
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  *timed_out = false;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return false;
  }
  vemo::platform::UniqueFd read_end(fds[0]);
  vemo::platform::UniqueFd write_end(fds[1]);
  const auto deadline = steady_clock::now() + std::chrono::seconds(vemo::service::kScriptSeconds);
  const auto ms_left = [&deadline] {
    return std::max<long long>(
        0, std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now()).count());
  };
  std::fflush(nullptr);
  const pid_t pid = VLIBCProcForkCloseIo();
  if (pid == 0) {
    // A process group of its own: whatever the script starts can be ended with it.
    setsid();
    VLIBCFileLockCloseAll();
    if (dup2(write_end.get(), STDOUT_FILENO) == STDOUT_FILENO) {
      execl(program.c_str(), program.c_str(), "--sdk-mod-ver", static_cast<char*>(nullptr));
    }
    _exit(255);
  }
  write_end.reset();
  if (pid < 0) {
    return false;
  }
  char buffer[1024];
  size_t length = 0;
  while (length < sizeof buffer - 1 && std::memchr(buffer, '\n', length) == nullptr) {
    struct pollfd ready = {read_end.get(), POLLIN, 0};
    const long long wait_ms = ms_left();
    const int polled = wait_ms > 0 ? poll(&ready, 1, static_cast<int>(wait_ms)) : 0;
    if (polled < 0 && errno == EINTR) {
      continue;
    }
    const ssize_t got =
        polled > 0 ? read(read_end.get(), buffer + length, sizeof buffer - 1 - length) : 0;
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    length += static_cast<size_t>(got);
  }
  int status = 0;
  if (VLIBCProcWaitChild(pid, static_cast<int>(ms_left()), &status) == 0) {
    // This call's own child and its group, not processes found on the appliance.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    VLIBCProcWaitChild(pid, kReapMs, &status);
    *timed_out = true;
    return false;
  }
  const char* end = static_cast<const char*>(std::memchr(buffer, '\n', length));
  line->assign(buffer, end != nullptr ? static_cast<size_t>(end - buffer) + 1 : length);
  return true;
}

// Whether the executable file `path` answers "--sdk-mod-ver" with a version
// "MAJOR.MINOR" that `module` accepts: the same major and a minor not above its own. A
// script that does not answer in time is logged.
bool SpeaksVersion(const std::string& path, const Module& module) {
  vemo::platform::Env* env = vemo::platform::Env::Current();
  if (!vemo::platform::IsExecutableFile(vemo::platform::Path::Appliance(path))) {
    return false;
  }
  std::string line;
  bool timed_out = false;
  if (!AskVersion(env->Program(path), &line, &timed_out)) {
    if (timed_out) {
      vemo::Log(LOG_ERR, "%s:%d Plugin %s did not answer --sdk-mod-ver within %lu seconds, skipped",
                kSource, __LINE__, path.c_str(), vemo::service::kScriptSeconds);
    }
    return false;
  }
  const std::string version(vemo::service::TrimBlanks(line));
  int major = 0;
  int minor = 0;
  int length = 0;
  if (std::sscanf(version.c_str(), "%d.%d%n", &major, &minor, &length) != 2 ||
      static_cast<size_t>(length) != version.size()) {
    return false;
  }
  return major == module.major && minor <= module.minor;
}

// Appends the accepted scripts of one directory, in name order, to *scripts.
bool AddScripts(const std::string& dir, const Module& module, VEMO_SZ_LIST** scripts) {
  if (!vemo::platform::IsDirectory(vemo::platform::Path::Appliance(dir))) {
    return true;
  }
  vemo::core::SzList names(VLIBCSzListAlloc(1024));
  if (!names || VLIBCFileEnumDir(dir.c_str(), names.ref(), nullptr, VLIBC_LIST_FILES) < 0) {
    vemo::Log(LOG_ERR, "%s:%d Plugin file enum fail!:%s" VEMO_ERROR_FORMAT, kSource, __LINE__,
              dir.c_str(), VEMO_ERROR_ARGS);
    return false;
  }
  VLIBCSzListSort(names.get(), VEMO_SZLIST_SORTED);
  for (int i = 0; i < names.get()->nItem; ++i) {
    const std::string path = dir + "/" + VLIBCSzListGet(names.get(), i);
    if (SpeaksVersion(path, module) && VLIBCSzListPush(scripts, path.c_str()) < 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

int VEMOPluginInit(const char* szModule, const char* szEvent, VEMO_PLUGIN_HANDLE* pHandle) {
  vemo::service::ErrorCodeKeeper keeper(kSource, __LINE__);
  if (pHandle == nullptr) {
    return -1;
  }
  *pHandle = {};
  vemo::core::SzList scripts(VLIBCSzListAlloc(1024));
  vemo::core::SzHash args(VLIBCSzHashAlloc(1024));
  const Module* module = szModule != nullptr ? FindModule(szModule) : nullptr;
  bool ok = true;
  if (!scripts || !args) {
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    ok = false;
  } else if (module == nullptr || szEvent == nullptr || !IsEventName(szEvent)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    ok = false;
  } else {
    for (const char* base : kScriptDirs) {
      ok = ok && AddScripts(base + std::string(szEvent), *module, scripts.ref());
    }
  }
  if (!ok) {
    vemo::Log(LOG_ERR, "%s:%d Plugin init Failed (module %s envent %s) " VEMO_ERROR_FORMAT, kSource,
              __LINE__, szModule != nullptr ? szModule : "(null)",
              szEvent != nullptr ? szEvent : "(null)", VEMO_ERROR_ARGS);
    return -1;
  }
  pHandle->pScripts = std::exchange(*scripts.ref(), nullptr);
  pHandle->pArgs = std::exchange(*args.ref(), nullptr);
  pHandle->fInit = 1;
  return 0;
}
