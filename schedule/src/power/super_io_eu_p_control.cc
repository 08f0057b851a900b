/*
 * Does a read-modify-write of one Super I/O register through the BIOS driver. It sets or clears
 * only kStandbyBits and keeps the other bits as read. An open, read or write failure is logged and
 * recorded, and the function returns -1. In that case the register is left unwritten unless the
 * write itself failed.
 */
#include "core/error.h"
#include "core/log.h"
#include "power/bios_device.h"
#include "schedule/power.h"

namespace {
constexpr char kSource[] = "super_io_eu_p_control";
constexpr uint8_t kDevice = 4;
constexpr uint8_t kRegister = 0xFA;
constexpr uint8_t kStandbyBits = 0x12;
}  // namespace

int VEMOSuperIOEuPControl(int on) {
  vemo::platform::UniqueDevice bios = vemo::schedule::OpenBios();
  if (!bios.ok()) {
    vemo::Log(LOG_ERR, "%s:%d open vemobios faild.", kSource, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return -1;
  }
  VEMO_BIOS_SUPERIO_REGISTER reg = {kDevice, kRegister, 0};
  if (bios.Ioctl(VEMO_BIOS_READ_SUPERIO, &reg) < 0) {
    vemo::Log(LOG_ERR, "%s:%d superio read faild.", kSource, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_IO, kSource, __LINE__);
    return -1;
  }
  // For example, 0x05 becomes 0x17 when turning on, and 0x17 becomes 0x05 when turning off.
  reg.value = on != 0 ? static_cast<uint8_t>(reg.value | kStandbyBits)
                      : static_cast<uint8_t>(reg.value & ~kStandbyBits);
  if (bios.Ioctl(VEMO_BIOS_WRITE_SUPERIO, &reg) < 0) {
    vemo::Log(LOG_ERR, "%s:%d superio write faild.", kSource, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_IO, kSource, __LINE__);
    return -1;
  }
  return 0;
}
