/*
 * A list is a single heap block, released with one free.
 */
#include <cstdlib>

#include "core/sz_list.h"

void VLIBCSzListFree(VEMO_SZ_LIST* pList) {
  std::free(pList);
}
