// Unicode-aware upper-casing, case-insensitive comparison and character counting of
// UTF-8 strings, done with ICU: the text is converted to UTF-16, handled by ICU under
// the library locale and converted back.
//
// The library locale is held in a static buffer and is empty (ICU's root rules) unless
// set to one of "de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR",
// "pt_BR", "zh__PINYIN" or "zh_TW_STROKE". The collator of that locale is opened once
// per process and kept.
#ifndef VEMO_CORE_UNICODE_H_
#define VEMO_CORE_UNICODE_H_

struct UCollator;

// Upper-cases the UTF-8 string `sz` (German sharp s becomes "SS", so the result may be
// longer) into `szOut` of `cbOut` bytes. Returns the result's length in bytes without
// the terminator; when that length is not below `cbOut` the output receives "" (a
// caller detects truncation by comparing), and with `cbOut` 0 nothing is written.
// -1 with 0x0D00 (NULL `sz`, negative size, NULL output with a size), 0x8000 (invalid
// UTF-8 or a failed mapping) or 0x0200.
int VLIBCUnicodeUTF8StrUpper(const char* sz, char* szOut, int cbOut);

// Upper-cases the NUL-terminated UTF-16 string `wsz` into the heap buffer *pwszOut of
// *pcchOut code units (allocated or grown with malloc as needed; the caller frees it
// with free()). Returns the result's length in code units, or -1 with 0x0D00, 0x8000
// or 0x0200.
int VLIBCUnicodeUTF16StrUpper(const char16_t* wsz, char16_t** pwszOut, int* pcchOut);

// Compares two UTF-8 strings ignoring case: their upper-cased forms in the collation
// order of the library locale. -1, 0 or 1; -2 on failure with 0x0D00 (NULL argument),
// 0x8000 (invalid UTF-8), 0x0900 (no collator) or 0x0200.
int VLIBCUnicodeUTF8StrCaseCmp(const char* szA, const char* szB);

// The number of Unicode code points of the UTF-8 string `sz`, or -1 with 0x0D00 (NULL)
// or 0x8000 (invalid UTF-8).
int VLIBCUnicodeUTF8StrCountChar(const char* sz);

// The process's collator for the library locale, opened on first use and kept for the
// life of the process (do not close it); NULL with 0x0900 when ICU cannot open it.
UCollator* VLIBCUnicodeOpenCollator(void);

// Stores a pointer to the library locale name in *pszLocale and returns 1 when the
// name is supported; otherwise -1 with 0x2000 (0x0D00 for a NULL reference). Once a
// check has succeeded it is not repeated. `reserved` is not used.
int VLIBCUnicodeGetLocale(int reserved, const char** pszLocale);

#endif  // VEMO_CORE_UNICODE_H_
