/*
 * Sorts a path into a volume kind by prefix and reads the number after the prefix. It returns 1
 * when matched, 0 for an unsupported path, and -1 for a missing argument.
 */
#include <cctype>
#include <cstring>

#include "core/log.h"
#include "core/str.h"
#include "updater/precheck.h"

namespace {
constexpr char kSource[] = "updater";

// Whether `rest` is one or more digits ending at the end of the path or at a '/'.
bool IsNumberedRest(const char* rest) {
  size_t digits = 0;
  while (std::isdigit(static_cast<unsigned char>(rest[digits]))) {
    ++digits;
  }
  return digits > 0 && (rest[digits] == '\0' || rest[digits] == '/');
}
}  // namespace

int VEMOVolumePathParse(const char* szPath, int* pNumber, int* pKind) {
  if (szPath == nullptr || pNumber == nullptr || pKind == nullptr) {
    return -1;
  }
  // Order matters: "/volume" is a prefix of every other entry, so it must come last.
  static const struct {
    const char* prefix;
    int kind;
  } kShapes[] = {
      {"/volumeX", VEMO_VOLUME_X},
      {"/volumeUSB", VEMO_VOLUME_USB},
      {"/volumeSATA", VEMO_VOLUME_SATA},
      {"/volume", VEMO_VOLUME_INTERNAL},
  };
  for (const auto& shape : kShapes) {
    const size_t length = std::strlen(shape.prefix);
    if (std::strncmp(szPath, shape.prefix, length) != 0) {
      continue;
    }
    const char* rest = szPath + length;
    const bool numbered = shape.kind == VEMO_VOLUME_INTERNAL || shape.kind == VEMO_VOLUME_X;
    // A matching prefix without a proper number ends the search with no fallback. For example,
    // "/volumeXa" is rejected rather than read as "/volume".
    if (numbered && !IsNumberedRest(rest)) {
      break;
    }
    *pKind = shape.kind;
    *pNumber = VLIBCStrToInt32(rest);
    return 1;
  }
  vemo::Log(LOG_DEBUG, "%s:%d NOT supported volume path: %s", kSource, __LINE__, szPath);
  return 0;
}
