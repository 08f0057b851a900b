// The library locale behind VLIBCUnicodeGetLocale: the name, empty (ICU's root rules)
// unless a host sets it, and whether it has been found supported.
#ifndef VEMO_CORE_UNICODE_LOCALE_H_
#define VEMO_CORE_UNICODE_LOCALE_H_

namespace vemo::core {

struct UnicodeLocale {
  char name[32] = "";
  bool checked = false;
};

extern UnicodeLocale unicode_locale;

}  // namespace vemo::core

#endif  // VEMO_CORE_UNICODE_LOCALE_H_
