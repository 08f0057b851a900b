#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "core/container_handle.h"
#include "core/file_status.h"
#include "core/log.h"
#include "core/section.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoschedule_next_id_get";

// The ID a section name stands for; false for a name that is not a decimal number.
bool SectionId(const char* name, long* id) {
  if (name[0] == '\0') {
    return false;
  }
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(name, &end, 10);
  if (*end != '\0' || errno != 0) {
    return false;
  }
  *id = value;
  return true;
}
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
      long id = 0;
      if (SectionId(VLIBCSzListGet(names.get(), i), &id)) {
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
