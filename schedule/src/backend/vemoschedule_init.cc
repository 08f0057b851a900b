/*
 * Fills a back-end table with the ordinary schedule operations when it is asked for by exactly the
 * name vemoschedule. A null or different name is logged, sets a bad-parameter error, and returns
 * -1 without filling the table.
 */
#include <cstring>

#include "core/error.h"
#include "core/log.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoschedule_init";
constexpr char kName[] = "vemoschedule";
}  // namespace

int vemoschedule_init(const char* szName, VEMO_SCHED_BACKEND* pBackend) {
  VEMO_REQUIRE(pBackend != nullptr, "((void *)0) != pBackend", -1);
  if (szName == nullptr || std::strcmp(szName, kName) != 0) {
    vemo::Log(LOG_ERR, "%s:%d backend name is mismatch for vemoschedule!! [%s]", kSource, __LINE__,
              szName != nullptr ? szName : "(null)");
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  pBackend->name = kName;
  pBackend->sync = vemoschedule_sync;
  pBackend->create = vemoschedule_create;
  pBackend->edit = vemoschedule_edit;
  pBackend->remove = vemoschedule_remove;
  pBackend->get_default = vemoschedule_get_default;
  // No owns_id for this back-end; whatever uses the table must check this pointer for null before
  // calling it.
  pBackend->owns_id = nullptr;
  pBackend->get_by_id = vemoschedule_get_by_id;
  pBackend->run = vemoschedule_run;
  pBackend->list = vemoschedule_list_get;
  return 0;
}
