#include <fcntl.h>
#include <unistd.h>

#include "platform/process.h"

namespace vemo::platform {

int NullStandardStreams() {
  // Opened without close-on-exec: when a standard stream was closed, the descriptor is
  // that stream itself and stays.
  const int null = open("/dev/null", O_RDWR);
  if (null < 0) {
    return -1;
  }
  int result = 0;
  for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (stream != null && dup2(null, stream) < 0) {
      result = -1;
    }
  }
  if (null > STDERR_FILENO) {
    close(null);
  }
  return result;
}

}  // namespace vemo::platform
