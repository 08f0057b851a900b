/*
 * Writes an image file onto a flash device block by block through the shared streaming loop. It
 * returns 0 on success and -1 on bad arguments or on an open, allocation, read or write failure.
 */
#include <fcntl.h>

#include <cerrno>
#include <optional>

#include "flash/flash_transfer.h"
#include "updater/flash_write.h"

int UPDTCopyFile(const char* szSource, const char* szDevice, long long length, size_t blockSize,
                 FlashWriteCount* pCount) {
  if (szSource == nullptr || szDevice == nullptr || length == 0 || blockSize == 0) {
    return -1;
  }
  std::optional<FlashTransfer> transfer = OpenFlashTransfer(__func__, szSource, szDevice, O_WRONLY);
  if (!transfer) {
    return -1;
  }
  std::unique_ptr<char[]> block = AllocateFlashBlock(__func__, blockSize);
  if (!block) {
    return -1;
  }
  // Blocks are written in sequence from the device's current position. A short write fails the
  // copy, and errno is cleared first so the log reports this write's error.
  auto write_block = [&](size_t count, long long /*offset*/) {
    errno = 0;
    if (transfer->device.Write(block.get(), count) != static_cast<ssize_t>(count)) {
      LogTransferError("UPDTCopyFile", __LINE__, "write file", transfer->device_path.c_str());
      return false;
    }
    return true;
  };
  return StreamImage(__func__, szSource, length, *transfer, block.get(), blockSize, pCount,
                     write_block)
             ? 0
             : -1;
}
