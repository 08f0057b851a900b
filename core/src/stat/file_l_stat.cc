/*
 * Status of a path through kStatPathSecondCall, with the case-insensitive lookup refused; all
 * checks happen in ExtendedStatByPath.
 */
#include "core/file_status.h"
#include "stat/extended_stat.h"

int VLIBCFileLStat(const char* szFilePath, unsigned int flags, struct VEMOSTAT* pSt) {
  return vemo::core::ExtendedStatByPath("file_l_stat", vemo::core::kStatPathSecondCall, szFilePath,
                                        flags, pSt,
                                        /*caseless=*/false);
}
