/*
 * Reserves or releases the flash driver's buffer through one appliance kernel call and turns a
 * failure into the update's error code.
 */
#include "driver/flow/flash_driver_buffer.h"

#include <cerrno>
#include <cstring>

#include "core/log.h"
#include "platform/env.h"
#include "updater/exit_codes.h"
#include "updater/status_files.h"

namespace vemo::updater {
namespace {
constexpr char kSource[] = "updater";
constexpr long kFlashBufferCall = 405;
}  // namespace

int FlashDriverBuffer(bool fReserve) {
  // Any return other than -1 counts as success; errno is read only after -1.
  if (platform::Env::Current()->ApplianceCall(kFlashBufferCall, fReserve ? 1 : 0, 0, 0) != -1) {
    return kExitSucceeded;
  }
  const int error = errno;
  Log(LOG_ERR, "%s:%d fail to malloc mtd driver buffer, error = %d, %s", kSource, __LINE__, error,
      std::strerror(error));
  // ENOSYS means the kernel lacks the call and so needs no buffer; the failure is still logged
  // above.
  if (error == ENOSYS) {
    return kExitSucceeded;
  }
  UPDTSetExtraMessage("Please reboot the system and upgrade immediately.");
  return kExitFlashDriverBuffer;
}

}  // namespace vemo::updater
