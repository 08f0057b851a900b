/*
 * Formats a number as 0x and at least eight uppercase hex digits; for example, 4096 gives
 * 0x00001000.
 */
#include <cstdio>

#include "updater/flash_report.h"

namespace vemo::updater {

std::string HexWord(unsigned long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%08llX", value);
  return text;
}

}  // namespace vemo::updater
