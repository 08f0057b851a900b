#include <cstdio>

#include "core/key_value.h"
#include "core/log.h"
#include "migration/network/ddns.h"
#include "migration/network/ddns_files.h"

namespace {
constexpr char kSource[] = "ddns_ip_get";
}  // namespace

int VEMODDNSIpGet(const char* szKey, char* szIp, int cbIp) {
  // Bad arguments return 0 before szIp is written.
  VEMO_REQUIRE(szKey != nullptr, "((void *)0) != szKey", 0);
  VEMO_REQUIRE(szIp != nullptr && cbIp > 0, "((void *)0) != szIp && 0 < cbIp", 0);
  if (VLIBCFileGetKeyValue(vemo::updater::kDdnsInfo, szKey, szIp, cbIp, 0) > 0) {
    return 1;
  }
  std::snprintf(szIp, static_cast<size_t>(cbIp), "%s", "0.0.0.0");
  vemo::Log(LOG_ERR, "%s(%s:%d): Get [%s] IP failed\n", "VEMODDNSIpGet", kSource, __LINE__, szKey);
  return 0;
}
