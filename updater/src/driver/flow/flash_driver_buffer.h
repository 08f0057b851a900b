// The flash driver's buffer, reserved for the length of an update through kernel call
// 405 of the appliance's kernel.
#ifndef VEMO_UPDATER_FLASH_DRIVER_BUFFER_H_
#define VEMO_UPDATER_FLASH_DRIVER_BUFFER_H_

namespace vemo::updater {

// Reserves (`fReserve` true) or releases the buffer. A kernel without the call
// (ENOSYS) needs none: 0. Any other failure is logged, asks the user in the message
// file to reboot and upgrade at once, and gives the update's error code 23.
int FlashDriverBuffer(bool fReserve);

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_FLASH_DRIVER_BUFFER_H_
