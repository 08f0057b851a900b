// Case-insensitive comparison of UTF-8 strings: the collation order of their
// upper-cased UTF-16 forms under the library locale.
#ifndef VEMO_CORE_CASELESS_ORDER_H_
#define VEMO_CORE_CASELESS_ORDER_H_

#include <unicode/ucol.h>

#include <string>

namespace vemo::core {

// The upper-cased UTF-16 form of `text` that caseless comparison collates: 0 or the
// error code (VLIBC_ERR_UNICODE, VLIBC_ERR_OUT_OF_MEMORY).
int CaselessKey(const char* text, const char* locale, std::u16string* key);

// -1, 0 or 1 as `a` collates before, equal to or after `b`.
int CollateKeys(const UCollator* collator, const std::u16string& a, const std::u16string& b);

// The total order of caselessly sorted lists, which must order every pair of strings:
// valid UTF-8 strings by caseless collation, after them the invalid ones by strcmp.
// Negative, 0 or positive. Sets no error state.
int CaselessOrder(const char* a, const char* b);

}  // namespace vemo::core

#endif  // VEMO_CORE_CASELESS_ORDER_H_
