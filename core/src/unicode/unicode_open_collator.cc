/*
 * Opens an ICU collator for the library locale on first use and caches it in a static for all
 * later calls.
 */
#include <unicode/ucol.h>

#include "core/error.h"
#include "core/unicode.h"

namespace {
constexpr char kSource[] = "unicode_open_collator";
}  // namespace

UCollator* VLIBCUnicodeOpenCollator(void) {
  static UCollator* collator = nullptr;
  if (collator == nullptr) {
    const char* locale = nullptr;
    // A locale failure returns with the error that VLIBCUnicodeGetLocale set.
    if (VLIBCUnicodeGetLocale(0, &locale) != 1) {
      return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    UCollator* opened = ucol_open(locale, &status);
    // A failed open stores nothing, so the next call tries again.
    if (U_FAILURE(status)) {
      VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
      return nullptr;
    }
    collator = opened;
  }
  return collator;
}
