// The boot loader is rewritten only when its image differs from what is in flash.
#ifndef VEMO_UPDATER_BOOT_LOADER_CURRENT_H_
#define VEMO_UPDATER_BOOT_LOADER_CURRENT_H_

// Whether the boot loader partition "/dev/mtd0" already holds the image file
// `szImage`: the image padded with erased-flash bytes (0xFF) to the partition's length
// has the partition's CRC. A CRC that cannot be taken counts as current; an image that
// cannot be copied for the comparison counts as outdated.
bool BootLoaderIsCurrent(const char* szImage);

#endif  // VEMO_UPDATER_BOOT_LOADER_CURRENT_H_
