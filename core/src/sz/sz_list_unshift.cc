/*
 * Inserts a string at the front, or at its sorted position when the list is sorted.
 */
#include "core/sz_list.h"

int VLIBCSzListUnshift(VEMO_SZ_LIST** ppList, const char* sz) {
  return VLIBCSzListInsert(ppList, 0, sz);
}
