/*
 * Removes a provider's entries from the dynamic DNS status and last-update files, where those
 * files exist, and then removes its section from "/etc/ddns.conf". If a key cannot be removed, the
 * function stops before the record is touched.
 */
#include <cerrno>
#include <initializer_list>

#include "core/error.h"
#include "core/file_status.h"
#include "core/key_value.h"
#include "core/log.h"
#include "core/section.h"
#include "migration/network/ddns.h"
#include "migration/network/ddns_files.h"

namespace {
constexpr char kSource[] = "ddns_config_del";
}  // namespace

int VEMODDNSConfigDel(const char* szProvider) {
  VEMO_REQUIRE(szProvider != nullptr, "((void *)0) != szProvider", -1);
  using namespace vemo::updater;
  for (const char* file : {kDdnsStatus, kDdnsLastUpdated}) {
    // A missing status file is skipped, not treated as an error.
    if (VLIBCFileExist(file) && VLIBCFileRemoveKey(file, szProvider) < 0) {
      vemo::Log(LOG_ERR,
                "%s:%d Failed to remove key [%s] from [%s], errno = %d (VLIB ErrCode [%X])",
                kSource, __LINE__, szProvider, file, errno, VLIBCErrorCode());
      return -1;
    }
  }
  return VLIBCFileRemoveSection(kDdnsConf, szProvider) < 0 ? -1 : 0;
}
