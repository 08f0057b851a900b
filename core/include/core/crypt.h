// The stored-password cipher and its text encoding. Passwords that the appliance keeps
// in its settings (the notification and SMS gateway passwords) are enciphered with a
// byte-stream rotor cipher whose enciphering and deciphering are the same operation, and
// stored as standard Base64. The cipher's key is shared by every component that reads
// these passwords. Messages go to syslog at LOG_ERR.
#ifndef VEMO_CORE_CRYPT_H_
#define VEMO_CORE_CRYPT_H_

// Transforms the `cbIn` bytes at `pIn` into `pOut`, whose size *pcbOut must be at least
// `cbIn`; the output buffer is zeroed first and *pcbOut becomes `cbIn`. Applied twice it
// gives the input back. Returns 0, or -1 with 0x0D00 (NULL argument, negative length) or
// 0x0100 (output too small).
int VEMOBufCrypt(const unsigned char* pIn, int cbIn, unsigned char* pOut, int* pcbOut);

// VEMOBufCrypt over the text's bytes, whose count must be below `cbOut` (the output is
// raw bytes followed by zeroes). Returns 0, or -1 with 0x0D00 or 0x0100.
int VEMOStrCrypt(const char* szIn, unsigned char* pOut, int cbOut);

// Enciphers the text and writes the Base64 form of its bytes into `szOut`, which must
// hold 4 * ((length + 2) / 3) + 1 bytes. Returns `szOut`, or NULL with 0x0D00 or 0x0100.
char* VLIBCryptSzEncrypt(const char* szPlain, char* szOut, int cbOut);

// Decodes the Base64 text and deciphers it into `szOut`, which must hold
// 3 * ((length + 3) / 4) + 1 bytes; the result is terminated. Returns `szOut`, or NULL
// with 0x0D00, 0x0100 or 0x4000 (not Base64).
char* VLIBCryptSzDecrypt(const char* szEncoded, char* szOut, int cbOut);

// Writes the standard Base64 form of the `cbIn` bytes at `pIn` ("A"-"Z", "a"-"z",
// "0"-"9", "+", "/", an incomplete last group filled with "=") and a terminator into
// `szOut` of `cbOut` bytes. Returns the text's length, or -1 with 0x0D00 or 0x0100.
int VEMOEncodingBase64Encode(const unsigned char* pIn, int cbIn, char* szOut, int cbOut);

// Decodes the Base64 text `szIn` into `pOut` of `cbOut` bytes. Decoding stops at the
// first character outside the alphabet and its fill; it succeeds only when the whole
// text was consumed. Returns the number of bytes, or -1 with 0x0D00, 0x0100 or 0x4000.
int VEMOEncodingBase64Decode(const char* szIn, unsigned char* pOut, int cbOut);

#endif  // VEMO_CORE_CRYPT_H_
