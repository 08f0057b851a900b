// The flash directory records of the planned partitions must describe a usable layout
// before anything is planned on them.
#ifndef VEMO_UPDATER_FLASH_LAYOUT_SOUND_H_
#define VEMO_UPDATER_FLASH_LAYOUT_SOUND_H_

#include "updater/patch_info.h"

// Whether the records of the patch table's partitions (those among the `count`
// records) all have a size, lie on whole erase blocks (gEraseBlockSize, not 0) and
// overlap no other, and whether the kernel's geometry of each partition can be read
// and lies on whole erase blocks; logs the first fault found.
bool FlashLayoutSound(const FisEntry* pEntries, int count);

#endif  // VEMO_UPDATER_FLASH_LAYOUT_SOUND_H_
