#include <arpa/inet.h>

#include "core/key_value.h"
#include "migration/network/net.h"
#include "migration/settings/settings_steps.h"

int MigrateDomainDns(void) {
  // Room for the longest IPv6 address.
  char szDns[INET6_ADDRSTRLEN] = {};
  int result = 0;
  if (VLIBCFileGetKeyValue(VEMO_INFO_FILE, "domain_dns", szDns, sizeof szDns, 0) > 0) {
    result = VEMONetDnsSet(szDns);
  }
  VLIBCFileRemoveKey(VEMO_INFO_FILE, "domain_dns");
  return result;
}
