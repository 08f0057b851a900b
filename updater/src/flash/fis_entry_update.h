// The directory entry request for a partition.
#ifndef VEMO_UPDATER_FIS_ENTRY_UPDATE_H_
#define VEMO_UPDATER_FIS_ENTRY_UPDATE_H_

#include <string_view>

#include "updater/mtd.h"

// The request that sets the entry `name` (cut to 15 characters) to the given values.
inline FisEntryUpdate MakeFisEntryUpdate(std::string_view name, uint32_t flash_base, uint32_t size,
                                         uint32_t data_length) {
  FisEntryUpdate update{};
  name.copy(update.name, sizeof update.name - 1);
  update.flash_base = flash_base;
  update.size = size;
  update.data_length = data_length;
  return update;
}

#endif  // VEMO_UPDATER_FIS_ENTRY_UPDATE_H_
