/*
 * Accepts a text that inet_pton parses as either IPv4 or IPv6. The buffer is large enough for both
 * address forms.
 */
#include "migration/network/dns_server_address.h"

#include <arpa/inet.h>

namespace vemo::updater {

bool IsDnsServerAddress(const char* text) {
  unsigned char address[sizeof(struct in6_addr)];
  return inet_pton(AF_INET, text, address) == 1 || inet_pton(AF_INET6, text, address) == 1;
}

}  // namespace vemo::updater
