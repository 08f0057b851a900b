// Requests of the flash (MTD) character devices: the standard Linux ones come from the
// kernel's <mtd/mtd-user.h> (MEMGETINFO, MEMERASE, MEMUNLOCK, MEMLOCK), and the
// appliance kernel's own two are built here with the same macros, so that a build for
// the appliance (32-bit PowerPC) gives the values that kernel expects.
//
// Arguments of the appliance's requests, in native byte order:
//   VEMO_MTD_MODIFY_PARTITION (8 bytes): new start address, new size in bytes (32-bit
//     each); moves or resizes the device's partition in the kernel's partition map.
//   VEMO_MTD_MODIFY_FIS_ENTRY (28 bytes): entry name (16 bytes, NUL-padded), new flash
//     base, size and data length (32-bit each); issued on the flash directory device,
//     rewrites the first directory record of that name.
#ifndef VEMO_PLATFORM_MTD_H_
#define VEMO_PLATFORM_MTD_H_

#include <mtd/mtd-user.h>
#include <sys/ioctl.h>

#define VEMO_MTD_MODIFY_PARTITION _IOW('M', 0x16, unsigned char[8])
#define VEMO_MTD_MODIFY_FIS_ENTRY _IOW('M', 0x17, unsigned char[28])

#endif  // VEMO_PLATFORM_MTD_H_
