#include <cstdint>
#include <cstdio>
#include <cstring>

#include "migration/network/net.h"

int VEMONetIsIpMask(char* szMask) {
  int n[4];
  if (VEMONetSepIp(szMask, n) != 4) {
    return 0;
  }
  uint32_t mask = 0;
  for (int part : n) {
    if (part >= 256) {
      return 0;
    }
    mask = (mask << 8) | static_cast<uint32_t>(part);
  }
  // Leading ones, then only zeroes: the complement plus one is a power of two.
  const uint32_t host = ~mask;
  if (mask == 0 || (host & (host + 1)) != 0) {
    return 0;
  }
  // The plain form is never longer than an accepted text.
  std::snprintf(szMask, std::strlen(szMask) + 1, "%d.%d.%d.%d", n[0], n[1], n[2], n[3]);
  return 1;
}
