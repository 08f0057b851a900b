// Small string functions used throughout the library: trimming (the rule the
// configuration file formats rely on), splitting into string lists, growing
// concatenation and formatting into heap buffers, replacement, ASCII lower-casing, the
// colon decoding and backslash escaping of stored values, the appliance's 32-bit number
// conversion, and the buffer growth used by other parts of the system.
//
// Functions that write into a caller's buffer never write past the size given.
// Heap buffers handed back are freed with free() (VLIBCStrFree for VLIBCStrFormat).
#ifndef VEMO_CORE_STR_H_
#define VEMO_CORE_STR_H_

#include <stdarg.h>
#include <stddef.h>

struct VEMO_SZ_LIST;

// The decimal number at the start of `sz` (after blanks, with an optional sign) as the
// appliance's 32-bit conversion reads it: a value beyond the 32-bit range saturates
// to INT32_MIN or INT32_MAX instead of wrapping; 0 when there are no digits or `sz`
// is NULL.
int VLIBCStrToInt32(const char* sz);

// Removes space, tab, carriage return and line feed at both ends of `sz`, then one
// pair of enclosing double quotes (when what is left is longer than one character and
// starts and ends with '"'). Writes the result to `szOut` (which must hold strlen(sz)
// + 1 bytes), or in place when `szOut` is NULL or `sz`. Returns the result's length,
// or -1 with 0x0D00 (NULL `sz`, or `szOut` inside `sz` without being `sz`).
int VLIBCStrTrimSpace(char* sz, char* szOut);

// Like strsep, but skips empty tokens: the next non-empty token of *pszCursor (cut
// off in place) with the cursor advanced past it, or NULL when none is left or an
// argument is NULL.
char* VLIBCStrSepNonEmpty(char** pszCursor, const char* szDelim);

// Pushes every non-empty token of `sz` separated by characters of `szDelim` onto
// *ppList. Returns the number of tokens, or -1 with 0x0D00 (NULL argument) or the
// failed push's code.
int VLIBCStrTok(const char* sz, const char* szDelim, VEMO_SZ_LIST** ppList);

// The same, but empty tokens between adjacent delimiters are pushed too.
int VLIBCStrSep(const char* sz, const char* szDelim, VEMO_SZ_LIST** ppList);

// Splits `szLine` at its first '=' and pushes the trimmed key, then the trimmed value
// (VLIBCStrTrimSpace). Returns 0, or -1 with 0x0D00 (NULL argument, no '=', empty
// key) or 0x0200; on failure nothing is left pushed.
int VLIBCStrSepPair(const char* szLine, VEMO_SZ_LIST** ppList);

// Appends `szText` to the growing heap buffer *pszBuf of *pcbAlloc bytes, allocating
// it (at least 1024 bytes, zeroed) when there is none yet (NULL or size 0), and
// growing it by 1024 bytes, or by the text's length + 1 for texts of 1023 bytes or
// more. A NULL or empty text changes nothing. Returns 0, or -1 with 0x0D00 (NULL
// reference) or 0x0200 (the old buffer stays valid).
int VLIBCStrCat(char** pszBuf, size_t* pcbAlloc, const char* szText);

// ASCII lower-casing of `sz` into `szOut` of `cbOut` bytes, or in place when `szOut`
// is NULL. `reserved` is not used. Returns `szOut` (or `sz` in place), or NULL with
// 0x0D00 (NULL `sz`) or 0x0100 (`cbOut` below strlen(sz) + 1).
char* VLIBCStrCaseLower(char* sz, int reserved, char* szOut, int cbOut);

// Replaces the first occurrence of `szFind` in `sz` with `szRepl`, writing the result
// to `szOut`, or into `sz` itself when `szOut` is NULL; `cbOut` is the size of the
// buffer written. Returns 1 when replaced, 0 when `szFind` does not occur (nothing is
// written), or -1 with 0x0D00 (NULL argument) or 0x0100 (`cbOut` too small for the
// result, checked before searching).
int VLIBCStrReplace(char* sz, const char* szFind, const char* szRepl, char* szOut, int cbOut);

// Deletes the first occurrence of `szFind`: VLIBCStrReplace with an empty replacement.
int VLIBCStrDelete(char* sz, const char* szFind, char* szOut, int cbOut);

// Decodes ";," to ':' and ";;" to ';' from `sz` into `szOut` of `cbOut` bytes; a ';'
// followed by anything else ends the text there. Returns the output length, or -1
// with 0x0D00 (NULL argument, `szOut` equal to `sz`) or 0x0100 (`cbOut` below
// strlen(sz) + 1).
int VLIBCStrDecodeColon(const char* sz, char* szOut, int cbOut);

// Writes every character of `sz` preceded by a backslash to `szOut` of `cbOut` bytes.
// Returns 0, or -1: 0x0D00 (NULL argument, negative size) or 0x0100 (too small; the
// output then holds the escaped characters that fitted, terminated, when cbOut > 0).
int VLIBCStrEscapeAll(const char* sz, char* szOut, int cbOut);

// One attempt to format into the heap buffer *pszNew of *pcbAlloc bytes. Returns 0
// when the text fitted (its length stored in *pcchLen when not NULL), 1 when the
// buffer was grown to fit and the caller must format again with a fresh argument
// list, -1 with 0x0D00 (invalid argument, logged), 0x3100 (formatting failed) or
// 0x0200; on 0x3100 and 0x0200 the buffer is freed and *pszNew set to NULL.
int VLIBCStrFormatV(char** pszNew, size_t* pcbAlloc, int* pcchLen, const char* format, va_list args)
    __attribute__((format(printf, 4, 0)));

// Formats into `szBuf` of *pcbAlloc bytes (a new 256-byte buffer when `szBuf` is NULL),
// growing it as needed. Returns the (possibly moved) buffer with *pcbAlloc and the
// length (in *pcchLen when not NULL) updated, or NULL: 0x0D00 (NULL size reference or
// format), or as VLIBCStrFormatV, the buffer then freed.
char* VLIBCStrFormatInto(char* szBuf, size_t* pcbAlloc, int* pcchLen, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// A newly allocated formatted string (free it with VLIBCStrFree), or NULL as above.
char* VLIBCStrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Frees a string from VLIBCStrFormat (NULL allowed).
void VLIBCStrFree(char* sz);

// Makes the heap buffer *ppData of *pcbAlloc bytes at least `cbNeed` bytes: allocates
// it zeroed when *ppData is NULL, reallocates it when it is smaller, and records the
// new size. Returns 0, or -1 with 0x0D00 (NULL reference, cbNeed 0, a buffer whose
// recorded size is 0) or 0x0200 (logged; a failed reallocation frees the old buffer
// and sets *ppData to NULL).
int VLIBCCheckAndRealloc(void** ppData, size_t* pcbAlloc, size_t cbNeed);

// The same for a buffer of any pointer type.
template <typename T>
int VLIBCCheckAndRealloc(T** ppData, size_t* pcbAlloc, size_t cbNeed) {
  if (ppData == nullptr) {
    return VLIBCCheckAndRealloc(static_cast<void**>(nullptr), pcbAlloc, cbNeed);
  }
  void* data = *ppData;
  int result = VLIBCCheckAndRealloc(&data, pcbAlloc, cbNeed);
  *ppData = static_cast<T*>(data);
  return result;
}

#endif  // VEMO_CORE_STR_H_
