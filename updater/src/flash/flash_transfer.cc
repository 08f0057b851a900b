/*
 * Provides the shared steps for writing an image to flash and reading it back. The source and the
 * device are opened together, and the block buffer is allocated without throwing. Errors are
 * logged with their errno text. A read loop hands each block to the caller's action and counts the
 * progress.
 */
#include "flash/flash_transfer.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "core/log.h"
#include "flash/flash_write_count.h"

namespace {
constexpr char kSource[] = "updater";
}  // namespace

void LogTransferError(const char* operation, int line, const char* what, const char* path) {
  // errno is saved first because the logging calls below may change it.
  const int error = errno;
  vemo::Log(LOG_ERR, "%s:%d(%s) %s [%s] error: (%d) %s.", kSource, line, operation, what, path,
            error, std::strerror(error));
}

std::optional<FlashTransfer> OpenFlashTransfer(const char* operation, const char* source,
                                               const char* device, int device_flags) {
  const vemo::platform::Path device_path = vemo::platform::Path::Appliance(device);
  FlashTransfer transfer{vemo::platform::File::Open(vemo::platform::Path::Host(source), O_RDONLY),
                         vemo::platform::UniqueDevice(), device_path.str()};
  if (!transfer.source) {
    LogTransferError(operation, __LINE__, "open", source);
    return std::nullopt;
  }
  // The device is opened only after the source has opened, so a missing image never touches the
  // device.
  transfer.device = vemo::platform::UniqueDevice(device_path, device_flags);
  if (!transfer.device.ok()) {
    LogTransferError(operation, __LINE__, "open", transfer.device_path.c_str());
    return std::nullopt;
  }
  return transfer;
}

std::unique_ptr<char[]> AllocateFlashBlock(const char* operation, size_t size) {
  // nothrow turns a failed allocation into a null buffer, which the callers test.
  std::unique_ptr<char[]> block(new (std::nothrow) char[size]);
  if (!block) {
    vemo::Log(LOG_ERR, "%s:%d(%s) malloc [%zd] fail: (%d) %s.", kSource, __LINE__, operation,
              static_cast<ssize_t>(size), ENOMEM, std::strerror(ENOMEM));
  }
  return block;
}

bool StreamImage(const char* operation, const char* source, long long length,
                 FlashTransfer& transfer, char* block, size_t size, FlashWriteCount* progress,
                 const std::function<bool(size_t count, long long offset)>& use) {
  long long done = 0;
  for (;;) {
    // Cleared before each read so that an error logged afterwards belongs to this read.
    errno = 0;
    const ssize_t count = transfer.source.Read(block, size);
    if (count == 0) {
      break;
    }
    if (count < 0) {
      LogTransferError(operation, __LINE__, "read file", source);
      return false;
    }
    // The offset is the count of image bytes before this block: blocks of 16384 over a 40000-byte
    // image go as 16384 at 0, 16384 at 16384 and 7232 at 32768. Progress grows only after the
    // action succeeds.
    if (!use(static_cast<size_t>(count), done)) {
      return false;
    }
    done += count;
    AdvanceFlashWrite(progress, static_cast<uint64_t>(count));
  }
  // A length other than the planned one is only logged, and the stream still succeeds.
  if (done != length) {
    vemo::Log(LOG_ERR, "%s:%d(%s) read file [%s] only %lld bytes, %lld bytes needed: (%d) %s.",
              kSource, __LINE__, operation, source, done, length, errno, std::strerror(errno));
  }
  return true;
}
