/*
 * Makes one address the static DNS server. VEMONetDnsSet writes a one-line
 * "/etc/resolv.conf.static" and records the static mode in the settings file. Through
 * UpdateResolver, it then copies that file over the system resolver while holding the network
 * lock, and afterwards reloads the DDNS daemons and the relay service. The static file is deleted
 * at the end whatever the outcome, because it serves only as the source of the copy.
 */
#include <signal.h>

#include <optional>
#include <string>

#include "core/file_lock.h"
#include "core/file_replace.h"
#include "core/file_status.h"
#include "core/key_value.h"
#include "core/log.h"
#include "core/proc.h"
#include "migration/network/dns_server_address.h"
#include "migration/network/net.h"
#include "platform/files.h"
#include "platform/path.h"
#include "service/net_service.h"

namespace {

constexpr char kSource[] = "net_dns_set";
constexpr char kStaticResolver[] = "/etc/resolv.conf.static";
constexpr char kResolver[] = "/etc/resolv.conf";
constexpr char kDdnsPid[] = "/var/run/ddnsd.pid";
constexpr char kHeartbeatPid[] = "/var/run/ddns_heartbeat.pid";
constexpr int kLockWaitSeconds = 5;

// The content of an appliance file; nothing when it cannot be read.
std::optional<std::string> Content(const char* path) {
  std::string content;
  if (vemo::platform::ReadFile(vemo::platform::Path::Appliance(path), &content) != 0) {
    return std::nullopt;
  }
  return content;
}

// The DDNS daemons reread the resolver on HUP, when they run.
void ReloadDdnsDaemons() {
  // The heartbeat daemon is signalled only when ddnsd's pid file exists.
  if (!VLIBCFileExist(kDdnsPid)) {
    return;
  }
  VLIBCProcSignalByPidFile(kDdnsPid, SIGHUP);
  if (VLIBCFileExist(kHeartbeatPid)) {
    VLIBCProcSignalByPidFile(kHeartbeatPid, SIGHUP);
  }
}

// Installs `source` as the system resolver when it differs from it. 0, or -1 (logged).
int UpdateResolver(const char* source) {
  const std::optional<std::string> wanted = Content(source);
  // Equal content skips the lock, the copy and the reloads. A source that cannot be read gives no
  // content, so the copy is tried anyway.
  if (wanted && wanted == Content(kResolver)) {
    return 0;
  }
  // If the exclusive lock cannot be taken, the resolver is left unchanged and -1 is returned.
  if (VLIBCFileLock(VLIBC_LOCK_NW | LOCK_EX | LOCK_NB, kLockWaitSeconds) != 0) {
    vemo::Log(LOG_ERR, "%s:%d VLIBCFileLock failed." VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  int result = 0;
  const vemo::platform::Path resolver = vemo::platform::Path::Appliance(kResolver);
  // The new resolver replaces the old one whole: a failed copy leaves the old one.
  if (VLIBCFileCopy(source, kResolver) < 0) {
    vemo::Log(LOG_ERR, "%s:%d copy %s form %s failed: %m", kSource, __LINE__, resolver.c_str(),
              vemo::platform::Path::Appliance(source).c_str());
    result = -1;
  } else if (vemo::platform::ChangeMode(resolver, 0644) != 0) {
    vemo::Log(LOG_ERR, "%s:%d chmod %s failed: %m", kSource, __LINE__, resolver.c_str());
    result = -1;
  } else {
    ReloadDdnsDaemons();
    // The relay reload's result is ignored, so it cannot turn a successful install into -1.
    VLIBNetService(VEMO_NET_SERVICE_RELAY, VEMO_NET_SERVICE_RELOAD, nullptr);
  }
  // The lock is released on every path that took it, whether the install succeeded or failed.
  VLIBCFileUnlock(VLIBC_LOCK_NW);
  return result;
}

}  // namespace

int VEMONetDnsSet(const char* szIp) {
  VEMO_REQUIRE(szIp != nullptr && vemo::updater::IsDnsServerAddress(szIp), "IsIpAddress(szIp)", -1);
  const std::string content = std::string("nameserver\t") + szIp + "\n";
  const vemo::platform::Path static_resolver = vemo::platform::Path::Appliance(kStaticResolver);
  if (VLIBCFileReplaceContent(kStaticResolver, content.data(), static_cast<int>(content.size())) <
      0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to write %s" VEMO_ERROR_FORMAT, kSource, __LINE__,
              static_resolver.c_str(), VEMO_ERROR_ARGS);
    return -1;
  }
  int result = 0;
  if (VLIBCINFOSetKeyValue("dns_mode", "static") < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to set dns_mode to static" VEMO_ERROR_FORMAT, kSource,
              __LINE__, VEMO_ERROR_ARGS);
    // When the mode cannot be recorded, the resolver is not installed.
    result = -1;
  } else {
    result = UpdateResolver(kStaticResolver);
  }
  vemo::platform::RemoveFile(static_resolver);
  return result;
}
