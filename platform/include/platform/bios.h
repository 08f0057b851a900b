// Requests of the board's BIOS driver "/dev/vemobios" and their argument records (in
// native byte order). The requests are built from the records with the kernel's ioctl
// macros; read-and-write requests are encoded alike on x86 and on the appliance's
// 32-bit PowerPC, so every build gives the values the appliance's driver expects.
//
//   VEMO_BIOS_SET_POWER_ON_SCHEDULE (VEMO_BIOS_POWER_ON_SCHEDULE): sets the wake-up
//     alarm to the schedule.
//   VEMO_BIOS_GET_STANDBY (no argument): the standby query; the answer is the
//     request's result.
//   VEMO_BIOS_READ_SUPERIO (VEMO_BIOS_SUPERIO_REGISTER): reads register `reg` of
//     logical device `device` of the Super I/O chip into `value`.
//   VEMO_BIOS_WRITE_SUPERIO (VEMO_BIOS_SUPERIO_REGISTER): writes `value` there.
//   VEMO_BIOS_SET_HW_STATUS (VEMO_BIOS_HW_STATUS): sends a hardware status code.
#ifndef VEMO_PLATFORM_BIOS_H_
#define VEMO_PLATFORM_BIOS_H_

#include <stdint.h>
#include <sys/ioctl.h>

#define VEMO_BIOS_SCHEDULE_MAX 100

struct VEMO_BIOS_POWER_ON_SCHEDULE {
  int32_t count;    // entries that follow
  int32_t enabled;  // 1 when at least one entry is enabled, else 0
  // Per entry: minute, hour, weekday mask (bit 0 Sunday to bit 6 Saturday).
  uint8_t entries[VEMO_BIOS_SCHEDULE_MAX][3];
};

struct VEMO_BIOS_SUPERIO_REGISTER {
  uint8_t device;  // logical device
  uint8_t reg;
  uint8_t value;
};

struct VEMO_BIOS_HW_STATUS {
  int32_t code;
  int32_t length;  // length of the text
  char text[128];  // NUL-terminated
};

#define VEMO_BIOS_SET_POWER_ON_SCHEDULE _IOWR('K', 0x13, struct VEMO_BIOS_POWER_ON_SCHEDULE)
#define VEMO_BIOS_GET_STANDBY _IOWR('K', 0xda, int32_t)
#define VEMO_BIOS_READ_SUPERIO _IOWR('K', 0xd8, struct VEMO_BIOS_SUPERIO_REGISTER)
#define VEMO_BIOS_WRITE_SUPERIO _IOWR('K', 0xd9, struct VEMO_BIOS_SUPERIO_REGISTER)
#define VEMO_BIOS_SET_HW_STATUS _IOWR('K', 0x01, struct VEMO_BIOS_HW_STATUS)

#endif  // VEMO_PLATFORM_BIOS_H_
