// The steps that the partition operations share, each reporting its failure under the
// operation's name and the caller's line.
#ifndef VEMO_UPDATER_MTD_DEVICE_H_
#define VEMO_UPDATER_MTD_DEVICE_H_

#include <string>

#include "platform/device.h"
#include "platform/mtd.h"

// Opens the device `szDevice` (an appliance path) read-write and sets `*path` to its
// resolved path. Logs "<operation>(<line>): parameter error" for a NULL device, or
// "<operation>(<line>): fail to open mtd device <path>, errno = <errno>", and then
// returns a handle that is not ok().
vemo::platform::UniqueDevice OpenMtdForChange(const char* operation, int line, const char* szDevice,
                                              std::string* path);

// Issues `request` (MEMERASE, MEMLOCK, MEMUNLOCK) over the whole partition, whose size
// MEMGETINFO gives ("<operation>(<line>): Could not get MTD device info for <path>,
// errno = <errno>" when it fails). A failed request is logged with `failure_format`
// filled with the path and errno. 0 or -1.
int MtdWholePartitionRequest(const char* operation, int line, const char* szDevice,
                             unsigned long request, const char* failure_format);

#endif  // VEMO_UPDATER_MTD_DEVICE_H_
