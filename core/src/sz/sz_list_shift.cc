/*
 * Removes and returns the first string, shifting the rest down.
 */
#include "core/sz_list.h"

const char* VLIBCSzListShift(VEMO_SZ_LIST* pList) {
  return VLIBCSzListRemove(pList, 0);
}
