// Splitting a text into tokens pushed onto a string list, shared by VLIBCStrTok (empty
// tokens skipped) and VLIBCStrSep (empty tokens kept).
#ifndef VEMO_CORE_STR_SPLIT_H_
#define VEMO_CORE_STR_SPLIT_H_

#include "core/sz_list.h"

namespace vemo::core {

// Pushes the tokens of `text` between characters of `delimiters` onto *list. Returns
// the number pushed, or -1 with 0x0D00 (NULL argument) or the failed push's code,
// recorded for `source` at `line`.
int SplitInto(const char* text, const char* delimiters, VEMO_SZ_LIST** list, bool keep_empty,
              const char* source, int line);

}  // namespace vemo::core

#endif  // VEMO_CORE_STR_SPLIT_H_
