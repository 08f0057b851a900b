// The form a DNS server is given in: an IPv4 or IPv6 address, as the static resolver
// file and the domain DNS setting hold it.
#ifndef VEMO_UPDATER_MIGRATION_NETWORK_DNS_SERVER_ADDRESS_H_
#define VEMO_UPDATER_MIGRATION_NETWORK_DNS_SERVER_ADDRESS_H_

namespace vemo::updater {

// Whether `text` is an IPv4 address in dotted decimal or an IPv6 address (false for an
// empty text).
bool IsDnsServerAddress(const char* text);

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_MIGRATION_NETWORK_DNS_SERVER_ADDRESS_H_
