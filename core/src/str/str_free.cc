/*
 * Releases a malloc'd string, such as VLIBCStrFormat's result; NULL does nothing.
 */
#include <cstdlib>

#include "core/str.h"

void VLIBCStrFree(char* sz) {
  std::free(sz);
}
