/*
 * Compares a key's value with an expected string, ignoring case. Returns 1 or 0 for match or
 * mismatch, and defaultValue when the key is absent or has no value. Errors, including a value too
 * long for the 512-byte buffer, are logged and give 0.
 */
#include <strings.h>

#include "core/key_value.h"
#include "core/log.h"

namespace {
constexpr char kSource[] = "file_check_key_value";
}  // namespace

int VLIBCFileCheckKeyValue(const char* szPath, const char* szKey, const char* szExpected,
                           int defaultValue) {
  if (szPath == nullptr || szKey == nullptr || szExpected == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return 0;
  }
  char value[512];
  int result = VLIBCFileGetKeyValue(szPath, szKey, value, sizeof value, 0);
  if (result < 0) {
    vemo::Log(LOG_DEBUG, "%s:%d VLIBCFileGetKeyValue(%s) failed " VEMO_ERROR_FORMAT, kSource,
              __LINE__, szKey, VEMO_ERROR_ARGS);
    return 0;
  }
  // 0 from VLIBCFileGetKeyValue means no definition with a value was found.
  if (result == 0) {
    return defaultValue;
  }
  return strcasecmp(value, szExpected) == 0 ? 1 : 0;
}
