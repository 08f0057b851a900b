// Migration steps of stored credentials: the notification password moves from its
// plain settings key to an enciphered one and is re-encoded like the SMS gateway
// password, and the SMB password file loses its system accounts. Each returns 0, or -1
// after logging a failure; a failing step leaves what it was converting as it was.
#ifndef VEMO_UPDATER_MIGRATION_CREDENTIALS_CREDENTIAL_STEPS_H_
#define VEMO_UPDATER_MIGRATION_CREDENTIALS_CREDENTIAL_STEPS_H_

// Replaces the plain "eventpass" of the settings file by "eventpasscrypted". A password
// whose stored form the re-encoding could not read whole stays in "eventpass" (-1).
int UpdateEventPassCrypt(void);

// Drops the accounts with user IDs up to 1023 from the SMB password file.
int UpdateSmbPasswd(void);

// Re-encodes "eventpasscrypted" of the settings file in the current form; a value in
// the current form stays as it is. A value that cannot be read or deciphered whole
// stays too (-1).
int UpdateEventPassReCrypt(void);

// Re-encodes the SMS gateway password ("passwd" of section "vemosms" of
// "/usr/vemo/etc/vemosms.conf") in the current form, as UpdateEventPassReCrypt.
int UpdateSmsPassReCrypt(void);

#endif  // VEMO_UPDATER_MIGRATION_CREDENTIALS_CREDENTIAL_STEPS_H_
