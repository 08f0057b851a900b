#include <arpa/inet.h>

#include "core/key_value.h"
#include "migration/network/dns_server_address.h"
#include "migration/network/net.h"
#include "migration/settings/settings_steps.h"

int MigrateDomainDns(void) {
  // Room for the longest IPv6 address.
  char szDns[INET6_ADDRSTRLEN] = {};
  int result = 0;
  if (VLIBCFileGetKeyValue(VEMO_INFO_FILE, "domain_dns", szDns, sizeof szDns, 0) > 0) {
    result = VEMONetDnsSet(szDns);
    // An address that could not be set yet stays for the next boot; anything else can
    // never be set and goes.
    if (result < 0 && vemo::updater::IsDnsServerAddress(szDns)) {
      return result;
    }
  }
  VLIBCFileRemoveKey(VEMO_INFO_FILE, "domain_dns");
  return result;
}
