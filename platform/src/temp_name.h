// Names for new temporary files and folders: a pattern's last six characters,
// "XXXXXX", replaced by random letters and digits.
#ifndef VEMO_PLATFORM_TEMP_NAME_H_
#define VEMO_PLATFORM_TEMP_NAME_H_

#include "platform/path.h"

namespace vemo::platform {

// How many names are tried before giving up with EEXIST.
constexpr int kTempNameAttempts = 100;

// `pattern` with its "XXXXXX" replaced by a fresh random text; an empty Path with
// errno EINVAL when it does not end in "XXXXXX".
Path TempName(const Path& pattern);

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_TEMP_NAME_H_
