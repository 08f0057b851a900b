/*
 * Reads the provider's dynamic DNS record, sets its heartbeat switch to "yes" and writes the
 * record back. A record that cannot be read is skipped silently. The outcome of the write is only
 * logged, at LOG_ERR either way.
 */
#include <cstdio>

#include "core/log.h"
#include "migration/network/ddns.h"
#include "migration/network/network_steps.h"

namespace {
constexpr char kSource[] = "updater_lib";
constexpr char kProvider[] = "Norvanta";
}  // namespace

int UpdateDDNSConf(void) {
  VEMO_DDNS_CONFIG config = {};
  if (VEMODDNSConfigGet(kProvider, &config) != 1) {
    return 0;
  }
  std::snprintf(config.szEnableHeartbeat, sizeof config.szEnableHeartbeat, "%s", "yes");
  if (VEMODDNSConfigSet(kProvider, &config) < 0) {
    vemo::Log(LOG_ERR, "%s:%d UpdateDDNSConf for %s Failed\n", kSource, __LINE__, kProvider);
  } else {
    vemo::Log(LOG_ERR, "%s:%d UpdateDDNSConf for %s Success\n", kSource, __LINE__, kProvider);
  }
  return 0;
}
