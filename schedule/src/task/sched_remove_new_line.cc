/*
 * Replaces every newline in every value of a string hash with a space; keys stay as they are. The
 * keys are first copied into a separate list, and the hash is then read and written key by key.
 * Values without a newline are not rewritten. It returns -1 on a null argument, a failed key
 * listing or a failed write, and in the last case some values may already have been changed.
 */
#include <string>

#include "core/container_handle.h"
#include "core/error.h"
#include "core/log.h"
#include "core/sz_list.h"
#include "schedule/task.h"

namespace {
constexpr char kSource[] = "sched_remove_new_line";
}  // namespace

int VEMOSchedRemoveNewLine(VEMO_SZ_HASH** ppHash) {
  VEMO_REQUIRE(ppHash != nullptr, "((void *)0) != ppHash", -1);
  VEMO_REQUIRE(*ppHash != nullptr, "((void *)0) != *ppHash", -1);
  vemo::core::SzList keys(VLIBCSzListAlloc(1024));
  if (!keys || VLIBCSzHashEnumKey(*ppHash, keys.ref()) < 0) {
    return -1;
  }
  for (int i = 0; i < keys.get()->nItem; ++i) {
    const char* key = VLIBCSzListGet(keys.get(), i);
    std::string value = VLIBCSzHashGetValue(*ppHash, key);
    if (value.find('\n') == std::string::npos) {
      continue;
    }
    for (char& c : value) {
      c = c == '\n' ? ' ' : c;
    }
    if (VLIBCSzHashSetValue(ppHash, key, value.c_str()) < 0) {
      return -1;
    }
  }
  return 0;
}
