/*
 * File owns a descriptor opened through Env::Current() and sends every operation through that Env.
 * It can also carry a stdio stream made with fopencookie, whose cookie is the descriptor number
 * and whose callbacks go back through the Env. Stream() makes a stream the File keeps, and Close()
 * flushes and drops it before closing the descriptor. ReleaseStream() instead hands the descriptor
 * to a new stream that closes it itself. Moving a File transfers both the descriptor and the
 * stream.
 */
#include "platform/file.h"

#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/env.h"

namespace vemo::platform {
namespace {

// The stream's cookie is the descriptor itself, so that a File can move freely.
int CookieFd(void* cookie) {
  // Undoes the intptr_t packing done in StreamOver.
  return static_cast<int>(reinterpret_cast<intptr_t>(cookie));
}

ssize_t StreamRead(void* cookie, char* buffer, size_t size) {
  return Env::Current()->FileRead(CookieFd(cookie), buffer, size);
}

ssize_t StreamWrite(void* cookie, const char* buffer, size_t size) {
  // stdio takes a short count for an error: write everything or fail.
  size_t done = 0;
  while (done < size) {
    const ssize_t n = Env::Current()->FileWrite(CookieFd(cookie), buffer + done, size - done);
    if (n < 0) {
      // Bytes already written are reported so they are not lost; -1 comes only when the first
      // write fails.
      return done > 0 ? static_cast<ssize_t>(done) : -1;
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// fopencookie expects the new position back in *offset and 0 on success.
int StreamSeek(void* cookie, off64_t* offset, int whence) {
  const off_t result = Env::Current()->FileSeek(CookieFd(cookie), *offset, whence);
  if (result < 0) {
    return -1;
  }
  *offset = result;
  return 0;
}

// The File closes the descriptor; closing the stream only lets it go.
int StreamClose(void* /*cookie*/) {
  return 0;
}

// A released stream closes the descriptor itself.
int StreamCloseFile(void* cookie) {
  return Env::Current()->FileClose(CookieFd(cookie));
}

// `close` decides who closes the descriptor: StreamClose leaves it to the File, and
// StreamCloseFile closes it along with the stream.
std::FILE* StreamOver(int fd, const char* mode, cookie_close_function_t* close) {
  const cookie_io_functions_t functions = {StreamRead, StreamWrite, StreamSeek, close};
  // The cookie is the descriptor itself, so that a File can move.
  void* cookie =
      reinterpret_cast<void*>(static_cast<intptr_t>(fd));  // NOLINT(performance-no-int-to-ptr)
  std::FILE* stream = fopencookie(cookie, mode, functions);
  if (stream != nullptr && std::strchr(mode, 'a') != nullptr && std::strchr(mode, '+') == nullptr) {
    // A stream that only appends starts at the end, as fopen's does ("a+" reads from
    // the start). Its writes go to the end whatever the position (O_APPEND): a failed
    // seek only leaves ftell at the start.
    static_cast<void>(std::fseek(stream, 0, SEEK_END));
  }
  return stream;
}

// Translates an fopen mode into open flags. The first character picks the base, '+' switches to
// O_RDWR and 'x' adds O_EXCL, while other characters such as 'b' are ignored. For example "w+x"
// gives O_RDWR|O_CREAT|O_TRUNC|O_EXCL. An unknown first character gives -1.
int OpenFlags(const char* mode) {
  int flags = 0;
  switch (mode[0]) {
    case 'r':
      flags = O_RDONLY;
      break;
    case 'w':
      flags = O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case 'a':
      flags = O_WRONLY | O_CREAT | O_APPEND;
      break;
    default:
      return -1;
  }
  for (const char* c = mode + 1; *c != '\0'; ++c) {
    if (*c == '+') {
      flags = (flags & ~O_ACCMODE) | O_RDWR;
    } else if (*c == 'x') {
      flags |= O_EXCL;
    }
  }
  return flags;
}

}  // namespace

// Always adds O_CLOEXEC; the File wraps whatever descriptor comes back, negative when the open
// failed.
File File::Open(const Path& path, int flags, mode_t mode) {
  return File(Env::Current()->FileOpen(path, flags | O_CLOEXEC, mode));
}

// Clears O_CLOEXEC so the descriptor survives exec into a child program.
File File::OpenInherited(const Path& path, int flags, mode_t mode) {
  return File(Env::Current()->FileOpen(path, flags & ~O_CLOEXEC, mode));
}

// A bad mode fails with EINVAL before anything is opened; if the stream cannot be made, the opened
// File is not returned.
File File::OpenStream(const Path& path, const char* mode) {
  const int flags = OpenFlags(mode);
  if (flags < 0) {
    errno = EINVAL;
    return File();
  }
  File file = Open(path, flags);
  if (file && file.Stream(mode) == nullptr) {
    return File();
  }
  return file;
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), stream_(std::exchange(other.stream_, nullptr)) {}

// Closes this File's own descriptor and stream before taking over the other's; the self-check
// stops a self-move from closing what it would keep.
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    stream_ = std::exchange(other.stream_, nullptr);
  }
  return *this;
}

ssize_t File::Read(void* buffer, size_t size) {
  return Env::Current()->FileRead(fd_, buffer, size);
}

ssize_t File::Write(const void* buffer, size_t size) {
  return Env::Current()->FileWrite(fd_, buffer, size);
}

ssize_t File::ReadAt(void* buffer, size_t size, off_t offset) {
  return Env::Current()->FileReadAt(fd_, buffer, size, offset);
}

ssize_t File::WriteAt(const void* buffer, size_t size, off_t offset) {
  return Env::Current()->FileWriteAt(fd_, buffer, size, offset);
}

off_t File::Seek(off_t offset, int whence) {
  return Env::Current()->FileSeek(fd_, offset, whence);
}

// Retries on EINTR and loops over short writes until every byte is out; returns 0, or -1 with
// errno from the failing write. A size of 0 returns 0 at once.
int File::WriteAll(const void* buffer, size_t size) {
  const char* bytes = static_cast<const char*>(buffer);
  while (size > 0) {
    const ssize_t n = Write(bytes, size);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return -1;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

// Appends to *out without clearing it, in 64 KiB chunks, until end of file; after an error *out
// keeps what was read so far.
int File::ReadAll(std::string* out) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = Read(buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return -1;
    }
    if (n == 0) {
      return 0;
    }
    out->append(buffer, static_cast<size_t>(n));
  }
}

// The stream is made once: later calls return it whatever `mode` they pass. A failed fopencookie
// is tried again on the next call, and a closed File gives nullptr.
std::FILE* File::Stream(const char* mode) {
  if (stream_ == nullptr && fd_ >= 0) {
    stream_ = StreamOver(fd_, mode, StreamClose);
  }
  return stream_;
}

// Refuses when a stream already exists or there is no descriptor. On success fd_ becomes -1, so
// Close leaves the descriptor to the stream.
std::FILE* File::ReleaseStream(const char* mode) {
  if (stream_ != nullptr || fd_ < 0) {
    return nullptr;
  }
  std::FILE* stream = StreamOver(fd_, mode, StreamCloseFile);
  if (stream != nullptr) {
    fd_ = -1;
  }
  return stream;
}

// Flushes the stdio buffer first so its bytes reach the descriptor before fsync.
int File::Sync() {
  if (stream_ != nullptr && std::fflush(stream_) != 0) {
    return -1;
  }
  return Env::Current()->FileSync(fd_);
}

int File::Truncate(off_t length) {
  return Env::Current()->FileTruncate(fd_, length);
}

int File::Status(struct stat* out) {
  return Env::Current()->FileStatus(fd_, out);
}

int File::ChangeMode(mode_t mode) {
  return Env::Current()->FileChangeMode(fd_, mode);
}

int File::ChangeOwner(uid_t uid, gid_t gid) {
  return Env::Current()->FileChangeOwner(fd_, uid, gid);
}

int File::Lock(int operation) {
  return Env::Current()->FileLock(fd_, operation);
}

// The stream is closed first so its final flush still has an open descriptor; StreamClose does
// nothing, so the descriptor is closed only once, here.
int File::Close() {
  if (fd_ < 0) {
    return 0;
  }
  int result = 0;
  int error = 0;
  if (stream_ != nullptr && std::fclose(std::exchange(stream_, nullptr)) != 0) {
    result = -1;
    error = errno;
  }
  if (Env::Current()->FileClose(std::exchange(fd_, -1)) != 0 && result == 0) {
    result = -1;
    error = errno;
  }
  // errno is set again from the first failure, which the later close may have overwritten.
  if (result != 0) {
    errno = error;
  }
  return result;
}

}  // namespace vemo::platform
