/*
 * Re-encodes the SMS gateway password in its configuration section into the current stored form,
 * and writes it back only once the whole value was read and re-encoded.
 */
#include <cstring>

#include "core/key_value.h"
#include "core/log.h"
#include "core/section.h"
#include "migration/credentials/credential_steps.h"
#include "migration/credentials/stored_password.h"

namespace {
constexpr char kSource[] = "updater_lib";
constexpr char kSmsConf[] = "/usr/vemo/etc/vemosms.conf";
constexpr char kSmsSection[] = "vemosms";
constexpr int kBufferSize = 4095;
}  // namespace

int UpdateSmsPassReCrypt(void) {
  char szStored[kBufferSize] = {};
  // A failed read is taken as no password to convert, so the step returns 0.
  if (VLIBCFileGetSectionValue(kSmsConf, kSmsSection, "passwd", szStored, sizeof szStored) < 0) {
    return 0;
  }
  // The value is cut to the buffer: one that fills it may have been longer.
  if (std::strlen(szStored) + 1 == sizeof szStored) {
    vemo::Log(LOG_ERR, "%s:%d passwd too long to read, left as it is", kSource, __LINE__);
    return -1;
  }
  char szCurrent[kBufferSize] = {};
  // On failure the stored text stays as it was; ReCryptPassword has already logged why.
  if (vemo::updater::ReCryptPassword(szStored, szCurrent, sizeof szCurrent) < 0) {
    return -1;
  }
  if (VLIBCFileSetSectionValue(kSmsConf, kSmsSection, "passwd", szCurrent, VEMO_INFO_FORMAT) < 0) {
    vemo::Log(LOG_ERR, "%s:%d VLIBCFileSetKeyValue failed", kSource, __LINE__);
    return -1;
  }
  return 0;
}
