/*
 * Leaves a Windows domain by rewriting the "[global]" section of the SMB configuration. The
 * section is read into a hash, its security is set to "user" and its workgroup to the request's
 * name, and the hash is written back as tab-indented lines. SMB is then restarted unless the
 * request asks to keep the service running.
 */
#include "core/container_handle.h"
#include "core/error.h"
#include "core/log.h"
#include "core/section.h"
#include "migration/directory/directory.h"
#include "migration/directory/smb_conf.h"
#include "service/net_service.h"

namespace {
constexpr char kSource[] = "win_join1";
}  // namespace

int VEMOWinJoin1(const VEMO_WIN_JOIN* pJoin) {
  VEMO_REQUIRE(pJoin != nullptr, "((void *)0) != pJoin", -1);
  VEMO_REQUIRE(pJoin->fJoin == 0, "0 == pJoin->fJoin", -1);
  using vemo::updater::kSmbConf;
  using vemo::updater::kSmbGlobal;
  vemo::core::SzHash global(VLIBCSzHashAlloc(1024));
  if (!global || VLIBCFileGetSection(kSmbConf, kSmbGlobal, global.ref()) < 0 ||
      VLIBCSzHashSetValue(global.ref(), "security", "user") < 0 ||
      VLIBCSzHashSetValue(global.ref(), "workgroup", pJoin->szName) < 0) {
    return -1;
  }
  const int set = VLIBCFileSetSection(kSmbConf, kSmbGlobal, nullptr, global.get(), "\t%s=%s\n");
  // A result of 0 means no "[global]" section was replaced, and it is reported as a missing
  // section.
  if (set <= 0) {
    if (set == 0) {
      VLIBCErrorSet(VLIBC_ERR_SECTION_NOT_FOUND, kSource, __LINE__);
    }
    return -1;
  }
  if (pJoin->fService == 0 &&
      VLIBNetService(VEMO_NET_SERVICE_SMB, VEMO_NET_SERVICE_RESTART, nullptr) < 0) {
    return -1;
  }
  return 0;
}
