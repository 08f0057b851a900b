#include "migration/network/net.h"

int VEMONetIsIpAddr(const char* szIp) {
  int n[4];
  if (VEMONetSepIp(szIp, n) != 4) {
    return 0;
  }
  return n[0] >= 1 && n[0] <= 223 && n[0] != 127 && n[1] < 256 && n[2] < 256 && n[3] < 256;
}
