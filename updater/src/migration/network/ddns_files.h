// The files of the dynamic DNS store, shared by its operations.
#ifndef VEMO_UPDATER_MIGRATION_NETWORK_DDNS_FILES_H_
#define VEMO_UPDATER_MIGRATION_NETWORK_DDNS_FILES_H_

#include <cstring>

namespace vemo::updater {

inline constexpr char kDdnsConf[] = "/etc/ddns.conf";
inline constexpr char kDdnsTemp[] = "/tmp/ddns.tmp";
inline constexpr char kDdnsTempProvider[] = "Temp.Provider";
inline constexpr char kDdnsInfo[] = "/tmp/ddns.info";
inline constexpr char kDdnsStatus[] = "/tmp/ddns.status";
inline constexpr char kDdnsLastUpdated[] = "/tmp/ddns.lastupdated";
inline constexpr char kDdnsSectionFormat[] = "\t%s=%s\n";

// The file that holds a provider's section.
inline const char* DdnsFileOf(const char* provider) {
  return std::strcmp(provider, kDdnsTempProvider) == 0 ? kDdnsTemp : kDdnsConf;
}

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_MIGRATION_NETWORK_DDNS_FILES_H_
