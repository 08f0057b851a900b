#include <algorithm>
#include <vector>

#include "core/container_handle.h"
#include "core/file_status.h"
#include "core/log.h"
#include "core/section.h"
#include "schedule/backend.h"
#include "store/store_sections.h"

namespace {
constexpr char kSource[] = "vemoschedule_next_id_get";
}  // namespace

int vemoschedule_next_id_get(long* pId) {
  VEMO_REQUIRE(pId != nullptr, "((void *)0) != pId", -1);
  // Every section name counts, also of sections that cannot be read as a task: handing
  // out such an ID would let the new task overwrite the damaged one.
  std::vector<long> ids;
  if (VLIBCFileExist(VEMO_SCHED_CONF_TMP) == 1) {
    vemo::core::SzList names(VLIBCSzListAlloc(4096));
    if (!names || VLIBCFileEnumSection(VEMO_SCHED_CONF_TMP, names.ref()) < 0) {
      return -1;
    }
    for (int i = 0; i < names.get()->nItem; ++i) {
      long id;
      if (vemo::schedule::SectionId(VLIBCSzListGet(names.get(), i), &id)) {
        ids.push_back(id);
      }
    }
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  if (ids.empty() || ids.front() >= 2) {
    *pId = 1;
    return 0;
  }
  *pId = ids.back() + 1;
  for (size_t i = 0; i + 1 < ids.size(); ++i) {
    if (ids[i + 1] - ids[i] > 1) {
      *pId = ids[i] + 1;
      break;
    }
  }
  return 0;
}
