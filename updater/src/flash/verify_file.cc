/*
 * Compares an image file with what a flash device holds, block by block. StreamImage gets
 * `expected` as its buffer and compare_block as the step for each block. compare_block reads the
 * same number of bytes from the device into `actual` and compares the two, so the first short read
 * or difference makes the call return -1.
 */
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "core/log.h"
#include "flash/flash_transfer.h"
#include "updater/flash_write.h"

namespace {
constexpr char kSource[] = "updater";
}  // namespace

int UPDTVerifyFile(const char* szSource, const char* szDevice, long long length, size_t blockSize,
                   FlashWriteCount* pCount) {
  // A null path, a zero length or a zero block size is refused without logging.
  if (szSource == nullptr || szDevice == nullptr || length == 0 || blockSize == 0) {
    return -1;
  }
  std::optional<FlashTransfer> transfer = OpenFlashTransfer(__func__, szSource, szDevice, O_RDONLY);
  if (!transfer) {
    return -1;
  }
  std::unique_ptr<char[]> expected = AllocateFlashBlock(__func__, blockSize);
  // The second buffer is allocated only when the first one was, so a single null test covers both.
  std::unique_ptr<char[]> actual = expected ? AllocateFlashBlock(__func__, blockSize) : nullptr;
  if (!actual) {
    return -1;
  }
  auto compare_block = [&](size_t count, long long offset) {
    // errno is cleared so that a short read logs 0 rather than an older error.
    errno = 0;
    if (transfer->device.Read(actual.get(), count) != static_cast<ssize_t>(count)) {
      LogTransferError("UPDTVerifyFile", __LINE__, "read file", transfer->device_path.c_str());
      return false;
    }
    if (std::memcmp(expected.get(), actual.get(), count) != 0) {
      vemo::Log(LOG_ERR, "%s:%d(%s) compare file [%s] vs [%s] error at offset 0x%lld", kSource,
                __LINE__, "UPDTVerifyFile", szSource, transfer->device_path.c_str(), offset);
      return false;
    }
    return true;
  };
  return StreamImage(__func__, szSource, length, *transfer, expected.get(), blockSize, pCount,
                     compare_block)
             ? 0
             : -1;
}
