/*
 * Fills a back-end table with the power operations, but only when it is asked for by exactly the
 * name vemoautopower. A null or different name is logged, sets a bad-parameter error, returns -1
 * and leaves the table untouched.
 */
#include <cstring>

#include "core/error.h"
#include "core/log.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoautopower_init";
constexpr char kName[] = "vemoautopower";
}  // namespace

int vemoautopower_init(const char* szName, VEMO_SCHED_BACKEND* pBackend) {
  VEMO_REQUIRE(pBackend != nullptr, "((void *)0) != pBackend", -1);
  if (szName == nullptr || std::strcmp(szName, kName) != 0) {
    vemo::Log(LOG_ERR, "%s:%d backend name is mismatch for vemoautopower!! [%s]", kSource, __LINE__,
              szName != nullptr ? szName : "(null)");
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  pBackend->name = kName;
  pBackend->sync = vemoautopower_sync;
  pBackend->create = vemoautopower_create;
  pBackend->edit = vemoautopower_edit;
  pBackend->remove = vemoautopower_remove;
  pBackend->get_default = vemoautopower_get_default;
  // Unlike the ordinary back-end, this one answers owns_id, deciding only by whether an ID decodes
  // as a power ID.
  pBackend->owns_id = vemoautopower_owns_id;
  pBackend->get_by_id = vemoautopower_get_by_id;
  pBackend->run = vemoautopower_run;
  pBackend->list = vemoautopower_list_get;
  return 0;
}
