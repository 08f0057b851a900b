/*
 * Gives the running program's own file as the target of /proc/self/exe, or the empty Path when
 * that cannot be read.
 */
#include <string>
#include <utility>

#include "platform/process.h"
#include "read_link.h"

namespace vemo::platform {

Path ProgramFile() {
  std::string path;
  return ReadLink("/proc/self/exe", &path) ? Path::Host(std::move(path)) : Path();
}

}  // namespace vemo::platform
