/*
 * Tokenizes into a list with empty tokens skipped, reporting errors as "str_tok".
 */
#include "core/str.h"
#include "str/str_split.h"

namespace {
constexpr char kSource[] = "str_tok";
}  // namespace

int VLIBCStrTok(const char* sz, const char* szDelim, VEMO_SZ_LIST** ppList) {
  return vemo::core::SplitInto(sz, szDelim, ppList, false, kSource, __LINE__);
}
