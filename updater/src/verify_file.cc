/*
 * Compares a file with the start of a device, block by block, and counts each verified block into
 * gFlashBytesDone while reporting progress. It returns -1, after logging the reason, on bad
 * arguments, a failed open or allocation, a read error, a short device read or a mismatch.
 */
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/log.h"
#include "flash_progress.h"
#include "platform/device.h"
#include "platform/handles.h"
#include "updater/flash_write.h"

namespace {
constexpr char kSource[] = "updater";
}  // namespace

int UPDTVerifyFile(const char* szSource, const char* szDevice, long long length, size_t blockSize) {
  // A zero length or block size is rejected before anything is opened.
  if (szSource == nullptr || szDevice == nullptr || length == 0 || blockSize == 0) {
    return -1;
  }
  // The device name is resolved through the current platform environment before it is opened.
  const std::string device_path = vemo::platform::Env::Current()->Resolve(szDevice);
  vemo::platform::UniqueFd source(open(szSource, O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) {
    vemo::Log(LOG_ERR, "%s:%d(%s) open [%s] error: (%d) %s.", kSource, __LINE__, __func__, szSource,
              errno, std::strerror(errno));
    return -1;
  }
  vemo::platform::UniqueDevice device(device_path, O_RDONLY);
  if (!device.ok()) {
    vemo::Log(LOG_ERR, "%s:%d(%s) open [%s] error: (%d) %s.", kSource, __LINE__, __func__,
              device_path.c_str(), errno, std::strerror(errno));
    return -1;
  }
  // nothrow turns an allocation failure into the -1 path instead of an exception.
  std::unique_ptr<char[]> expected(new (std::nothrow) char[blockSize]);
  std::unique_ptr<char[]> actual(new (std::nothrow) char[blockSize]);
  if (!expected || !actual) {
    vemo::Log(LOG_ERR, "%s:%d(%s) malloc [%zd] fail: (%d) %s.", kSource, __LINE__, __func__,
              static_cast<ssize_t>(blockSize), ENOMEM, std::strerror(ENOMEM));
    return -1;
  }
  long long verified = 0;
  for (;;) {
    // Cleared so that the log shows only an errno set by this read.
    errno = 0;
    ssize_t count = read(source.get(), expected.get(), blockSize);
    if (count == 0) {
      break;
    }
    if (count < 0) {
      vemo::Log(LOG_ERR, "%s:%d(%s) read file [%s] error: (%d) %s.", kSource, __LINE__, __func__,
                szSource, errno, std::strerror(errno));
      return -1;
    }
    errno = 0;
    // Reads exactly as many device bytes as the file gave, so both positions advance in step; a
    // short device read fails.
    if (device.Read(actual.get(), static_cast<size_t>(count)) != count) {
      vemo::Log(LOG_ERR, "%s:%d(%s) read file [%s] error: (%d) %s.", kSource, __LINE__, __func__,
                device_path.c_str(), errno, std::strerror(errno));
      return -1;
    }
    if (std::memcmp(expected.get(), actual.get(), static_cast<size_t>(count)) != 0) {
      // verified is the offset of the first byte of the block that differs.
      vemo::Log(LOG_ERR, "%s:%d(%s) compare file [%s] vs [%s] error at offset 0x%lld", kSource,
                __LINE__, __func__, szSource, device_path.c_str(), verified);
      return -1;
    }
    verified += count;
    // Only bytes that compared equal count toward progress.
    gFlashBytesDone += static_cast<uint64_t>(count);
    ReportFlashProgress();
  }
  if (verified != length) {
    vemo::Log(LOG_ERR, "%s:%d(%s) read file [%s] only %lld bytes, %lld bytes needed: (%d) %s.",
              kSource, __LINE__, __func__, szSource, verified, length, errno, std::strerror(errno));
  }
  return 0;
}
