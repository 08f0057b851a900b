#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/error.h"
#include "platform/env.h"
#include "platform/handles.h"

void VLIBCErrorLogReset(const char* path) {
  if (path == nullptr) {
    return;
  }
  std::string resolved = vemo::platform::Env::Current()->Resolve(path);
  vemo::platform::UniqueFile file(std::fopen(resolved.c_str(), "w"));
  if (file) {
    std::fflush(file.get());
    fsync(fileno(file.get()));
  }
}
