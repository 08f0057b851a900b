// The stored form of the notification and SMS gateway passwords, shared by the steps
// that encipher and re-encode them.
//
// A password is stored as the Base64 text of its cipher bytes, which any reader turns
// back into the password with VLIBCryptSzDecrypt. The cipher may give a zero byte at
// any position; inside the Base64 text such a byte is as good as any other, and the
// decipher reads every byte the text holds, so zero bytes inside are kept whole. Only a
// zero as the last byte is ambiguous: the older form of the enciphering step carries a
// zero byte after the cipher bytes (when their count is not a multiple of three), so a
// value whose last byte is zero is read as one in the older form and loses that byte.
// A password whose own last cipher byte is zero is therefore stored with one byte more:
// its terminator enciphered at the next position. That byte is never zero (the cipher
// never maps a byte onto itself: its reflector pairs no position with itself), and it
// deciphers to the terminator, so VLIBCryptSzDecrypt still gives exactly the password.
// Every value written in the current form thus ends with a byte other than zero and
// reads back as itself: re-encoding it, at every boot again, gives the same text. (The
// plain Base64 of such a password's cipher bytes, as VLIBCryptSzEncrypt writes it, ends
// with the zero and is taken for an older value: no value tells the two apart.)
#ifndef VEMO_UPDATER_MIGRATION_CREDENTIALS_STORED_PASSWORD_H_
#define VEMO_UPDATER_MIGRATION_CREDENTIALS_STORED_PASSWORD_H_

#include <string>

namespace vemo::updater {

// The buffer that the stored notification password is read into: a value written to
// "eventpasscrypted" must fit it with its terminator.
inline constexpr int kStoredEventPassSize = 4096;

// The cipher bytes stored for `plain` (a password, so without zero bytes): its own, and
// its enciphered terminator after them when the last of them is zero. Never ends with
// a zero byte.
std::string StoredCipher(const std::string& plain);

// Reads the Base64 text of a stored password in either form into `plain`: a last byte
// of zero is the older form's and not a cipher byte. Returns 0, or -1 after logging
// why (not Base64; a value that deciphers to a zero byte before its end is no password
// and would be cut).
int DecipherStored(const char* szStored, std::string& plain);

// Writes the current form of a stored password given in either form into `szOut` of
// `cbOut` bytes. Returns 0, or -1 after logging the failure (the value is then to be
// left as it is).
int ReCryptPassword(const char* szStored, char* szOut, int cbOut);

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_MIGRATION_CREDENTIALS_STORED_PASSWORD_H_
