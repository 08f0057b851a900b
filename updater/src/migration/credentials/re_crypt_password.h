// The re-encoding shared by the two re-encoding steps.
#ifndef VEMO_UPDATER_MIGRATION_CREDENTIALS_RE_CRYPT_PASSWORD_H_
#define VEMO_UPDATER_MIGRATION_CREDENTIALS_RE_CRYPT_PASSWORD_H_

namespace vemo::updater {

// Deciphers a stored password in either form (the older one carries a zero byte after
// the cipher bytes) and writes its current form, the exact Base64 of the cipher bytes,
// into `szOut` of `cbOut` bytes. Returns 0, or -1 after logging the failure.
int ReCryptPassword(const char* szStored, char* szOut, int cbOut);

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_MIGRATION_CREDENTIALS_RE_CRYPT_PASSWORD_H_
