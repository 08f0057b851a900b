#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/error.h"
#include "core/file_temp.h"
#include "platform/env.h"
#include "platform/handles.h"

namespace {
constexpr char kSource[] = "file_tempfile_open";
}  // namespace

FILE* VLIBCFileTempfileOpen(char* szTemplate) {
  if (szTemplate == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return nullptr;
  }
  // The root only prefixes the path: the name mkstemp chooses is the template's tail.
  std::string path = vemo::platform::Env::Current()->Resolve(szTemplate);
  const size_t length = std::strlen(szTemplate);
  vemo::platform::UniqueFd fd(path.size() >= length ? mkstemp(path.data()) : -1);
  if (fd.get() < 0) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return nullptr;
  }
  std::FILE* file = fdopen(fd.get(), "w");
  if (file == nullptr) {
    fd.reset();
    unlink(path.c_str());
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return nullptr;
  }
  fd.release();
  std::memcpy(szTemplate, path.data() + path.size() - length, length);
  return file;
}
