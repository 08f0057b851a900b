// An open file of the system's own: a descriptor of the platform layer, closed through
// it when the File goes out of scope, and the stdio stream that reads or writes it.
// Every read, write, sync and status of the file goes through `Env`, so that the
// simulated appliance sees each of them.
#ifndef VEMO_PLATFORM_FILE_H_
#define VEMO_PLATFORM_FILE_H_

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <string>

#include "platform/path.h"

namespace vemo::platform {

class File {
 public:
  // A File that is not open.
  File() = default;

  // Opens `path` as open(2) with `flags` (O_CLOEXEC is added) and, when it creates
  // the file, `mode`: an open File, or one that is not open with errno set.
  static File Open(const Path& path, int flags, mode_t mode = 0666);

  // As Open, but the descriptor stays open in the programs this process starts (a lock
  // that the children hold with their parent).
  static File OpenInherited(const Path& path, int flags, mode_t mode = 0666);

  // Opens `path` as fopen(3) with `mode` ("r", "r+", "w", "w+", "a", "a+", an "x" after
  // them for a file that must not exist yet): an open File whose Stream() is ready.
  static File OpenStream(const Path& path, const char* mode);

  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { Close(); }

  bool is_open() const { return fd_ >= 0; }
  explicit operator bool() const { return is_open(); }

  // As read(2), write(2), pread(2), pwrite(2), lseek(2) on the descriptor (not the stream).
  ssize_t Read(void* buffer, size_t size);
  ssize_t Write(const void* buffer, size_t size);
  ssize_t ReadAt(void* buffer, size_t size, off_t offset);
  ssize_t WriteAt(const void* buffer, size_t size, off_t offset);
  off_t Seek(off_t offset, int whence);

  // Writes all of `size` bytes, retrying short writes: 0, or -1 with errno set.
  int WriteAll(const void* buffer, size_t size);

  // Reads the rest of the file into `out`: 0, or -1 with errno set.
  int ReadAll(std::string* out);

  // A stdio stream over the file (mode as fdopen(3)), made at the first call and kept:
  // the same stream for every later call. Null when it cannot be made. It lives as long
  // as the File; Sync and Close flush it first.
  std::FILE* Stream(const char* mode);

  // Hands the descriptor over to a new stdio stream (mode as fdopen(3)) whose reads and
  // writes go through `Env` and whose fclose(3) closes it: the stream, the File then not
  // open; null with the File unchanged when it cannot be made or a Stream() exists.
  std::FILE* ReleaseStream(const char* mode);

  // Flushes the stream, then as fsync(2): the file's data and status are durable.
  int Sync();
  int Truncate(off_t length);
  int Status(struct stat* out);
  int ChangeMode(mode_t mode);
  int ChangeOwner(uid_t uid, gid_t gid);
  // As flock(2): LOCK_SH, LOCK_EX, LOCK_UN, with LOCK_NB.
  int Lock(int operation);

  // Flushes the stream and closes the file: 0, or -1 with errno set when a write of the
  // stream or the close failed. A File that is not open closes with 0.
  int Close();

 private:
  explicit File(int fd) : fd_(fd) {}

  int fd_ = -1;
  std::FILE* stream_ = nullptr;
};

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_FILE_H_
