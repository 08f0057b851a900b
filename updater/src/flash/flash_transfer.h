// What writing an image to a flash device and reading it back for comparison share:
// the two ends opened for one operation, the block buffer, and the report of an image
// whose length is not the planned one. Failures are logged as
// "updater:<line>(<operation>) ...".
#ifndef VEMO_UPDATER_FLASH_TRANSFER_H_
#define VEMO_UPDATER_FLASH_TRANSFER_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/device.h"
#include "platform/file.h"
#include "updater/flash_progress.h"

struct FlashTransfer {
  vemo::platform::File source;          // the image file
  vemo::platform::UniqueDevice device;  // the flash device
  std::string device_path;              // the device's resolved path, for messages
};

// Opens the image file `source` (a host path) read-only and the device `device` (an
// appliance path) with `device_flags`; nullopt when either cannot be opened.
std::optional<FlashTransfer> OpenFlashTransfer(const char* operation, const char* source,
                                               const char* device, int device_flags);

// Logs "updater:<line>(<operation>) <what> [<path>] error: (<errno>) <text>." for the
// failure in errno ("open", "read file", "write file").
void LogTransferError(const char* operation, int line, const char* what, const char* path);

// A block buffer of `size` bytes, or null when it cannot be allocated.
std::unique_ptr<char[]> AllocateFlashBlock(const char* operation, size_t size);

// Reads the image through `block` (`size` bytes) to its end and hands each block to
// `use` with its byte count and its offset in the image; advances `progress` (may be
// null) by every block used. An image of other than `length` bytes is logged. False
// when the image cannot be read (logged) or `use` failed.
bool StreamImage(const char* operation, const char* source, long long length,
                 FlashTransfer& transfer, char* block, size_t size, FlashWriteCount* progress,
                 const std::function<bool(size_t count, long long offset)>& use);

#endif  // VEMO_UPDATER_FLASH_TRANSFER_H_
