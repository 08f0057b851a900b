/*
 * Defines the one shared library locale, starting empty and unchecked.
 */
#include "unicode/unicode_locale.h"

namespace vemo::core {

UnicodeLocale unicode_locale;

}  // namespace vemo::core
