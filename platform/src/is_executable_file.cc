#include <unistd.h>

#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

bool IsExecutableFile(const Path& path) {
  // Whether this process may execute it is the kernel's answer for the followed path.
  struct stat st;
  return StatFile(path, &st) == 0 && S_ISREG(st.st_mode) &&
         access(Env::Current()->Followed(path).c_str(), X_OK) == 0;
}

}  // namespace vemo::platform
