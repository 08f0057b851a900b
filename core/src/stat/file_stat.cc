/*
 * Status of a path through kStatPathCall, refusing the caseless flag; the checks and the
 * creation-time fill happen in ExtendedStatByPath.
 */
#include "core/file_status.h"
#include "stat/extended_stat.h"

int VLIBCFileStat(const char* szFilePath, unsigned int flags, struct VEMOSTAT* pSt) {
  return vemo::core::ExtendedStatByPath("file_stat", vemo::core::kStatPathCall, szFilePath, flags,
                                        pSt,
                                        /*caseless=*/false);
}
