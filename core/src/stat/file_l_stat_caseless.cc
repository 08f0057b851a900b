/*
 * The same second status call as VLIBCFileLStat, but with VEMOST_IS_CASELESS always set for a
 * case-insensitive lookup.
 */
#include "core/file_status.h"
#include "stat/extended_stat.h"

int VLIBCFileLStatCaseless(const char* szFilePath, unsigned int flags, struct VEMOSTAT* pSt) {
  return vemo::core::ExtendedStatByPath("file_l_stat_caseless", vemo::core::kStatPathSecondCall,
                                        szFilePath, flags, pSt,
                                        /*caseless=*/true);
}
