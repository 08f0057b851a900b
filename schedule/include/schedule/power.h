// The power schedule: the file "/etc/power_sched.conf" with its power-on and power-off
// entries, programming the power-on entries into the BIOS driver's wake-up alarm (in the
// driver's time base), the low-power standby (EuP) decision, Wake-on-LAN settings, and
// the hardware status codes sent to the BIOS driver or, on models with a second serial
// port, to the microcontroller behind "/dev/ttyS1".
//
// The file holds "[Power On schedule]" and "[Power Off schedule]", each followed by one
// decimal number per entry: enabled at bit 24, weekday mask at bits 16 to 22, hour at
// bits 8 to 12, minute at bits 0 to 5. It is rewritten through a temporary file and a
// rename, under its advisory lock.
#ifndef VEMO_SCHEDULE_POWER_H_
#define VEMO_SCHEDULE_POWER_H_

#include <stdint.h>

#include "platform/bios.h"

#define VEMO_POWER_SCHED_CONF "/etc/power_sched.conf"
#define VEMO_POWER_ENTRY_MAX 100

// Kinds of entries.
#define VEMO_POWER_ON 0
#define VEMO_POWER_OFF 1

typedef struct {
  uint8_t enabled;   // 0 or 1
  uint8_t wdayMask;  // bit 0 Sunday to bit 6 Saturday; 127 every day
  uint8_t hour;
  uint8_t minute;
} VEMOPowerEntry;

// The hardware power-on schedule record handed to the BIOS driver.
typedef struct VEMO_BIOS_POWER_ON_SCHEDULE VEMOPowerOnSchedule;

// Reads up to `max` entries of the kind's section into `pEntries`: their number (0 when
// the file is missing), or -1 (0x0900 unreadable, 0x2000 the section is missing).
int VEMOAutoPowerConfGet(int kind, int max, VEMOPowerEntry* pEntries);
// Replaces the kind's section by `count` entries, keeping the other section: the number
// of entries of both sections, or -1.
int VEMOAutoPowerConfSet(int kind, int count, const VEMOPowerEntry* pEntries);
// Programs the enabled power-on entries into the BIOS driver and settles the standby
// mode. 0 or -1.
int VEMOAutoPowerOnSet(void);
// Hands the record (times converted from local time to the driver's base, days shifted
// with them) to the BIOS driver and sends status 0x5700 (a schedule is active) or 0x5701.
// 0, or -1 (0x0D00 for NULL, a driver failure).
int VEMOAutoPowerOnHWSet(const VEMOPowerOnSchedule* pSchedule);
// Sets the standby bits by the standby query, Wake-on-LAN and the power-on entries. 0,
// or -1 (0x0900 driver, 0x2A00 no network interface).
int VEMOEuPStatusModify(void);
// Sets (`on` not 0) or clears the standby bits 0x12 of Super I/O device 4, register
// 0xFA. 0 or -1.
int VEMOSuperIOEuPControl(int on);
// 1 when Wake-on-LAN is supported and enabled for the interface (its "<name>_wol_options"
// is set and not "d"), else 0 (0x0D00 for NULL).
int VEMONetWOLIsEnabled(const char* szIfName);
// The number of internal network interfaces (at least 1).
int VEMONetIfNumGet(void);
// Sends a hardware status code: its command bytes over the serial port on models with
// "supportuart2", else code, length and text through the BIOS driver. The transport's
// result (0 for a negative length; -1 for a length without text or a failure).
int VEMOHWStatusSet(int code, int length, const char* szText);
// 1 when the factory settings say "supportuart2" is "yes" (asked once per process).
int VEMOSupportUART2(void);

#endif  // VEMO_SCHEDULE_POWER_H_
