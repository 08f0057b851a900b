/*
 * Splits a dotted text into numbers read by strtol in base 0 (so "010" is 8 and "0x10" is 16),
 * stores only the first four, and returns how many parts there were. It returns 0 for any
 * malformed text.
 */
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "migration/network/net.h"

int VEMONetSepIp(const char* szIp, int pNumbers[4]) {
  if (szIp == nullptr || pNumbers == nullptr) {
    return 0;
  }
  int parts = 0;
  const char* at = szIp;
  while (true) {
    // A part is a number in C's notation without a sign or leading blanks.
    if (!std::isdigit(static_cast<unsigned char>(*at))) {
      return 0;
    }
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(at, &end, 0);
    if (errno != 0 || number > INT_MAX) {
      return 0;
    }
    if (parts < 4) {
      pNumbers[parts] = static_cast<int>(number);
    }
    ++parts;
    if (*end == '\0') {
      return parts;
    }
    if (*end != '.') {
      return 0;
    }
    at = end + 1;
  }
}
