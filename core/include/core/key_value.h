// Key-value configuration files: lines of a key, '=' and a value, such as the settings
// files "/etc/vemoinfo.conf" and "/etc.defaults/vemoinfo.conf", VERSION files, network
// interface scripts and status files.
//
// A line whose first character is '#' or ';' is a comment. Any other line defines the
// key before its first '=' (leading '=' skipped; the whole line when it has none); key
// and value are trimmed of blanks and then of one pair of enclosing double quotes
// (VLIBCStrTrimSpace). A line without '=' defines its key without a value. Keys are
// compared case-sensitively. Readers take the first definition of a key unless asked
// for the last. Writers keep comments and other lines as they are and replace an
// existing file through a temporary file beside it and a rename, keeping its owner,
// group and mode; a failed write leaves the file as it was. Paths are appliance paths.
#ifndef VEMO_CORE_KEY_VALUE_H_
#define VEMO_CORE_KEY_VALUE_H_

#include "core/sz_hash.h"
#include "core/sz_list.h"

// The settings file, its factory copy and their entry format.
#define VEMO_INFO_FILE "/etc/vemoinfo.conf"
#define VEMO_INFO_DEFAULTS_FILE "/etc.defaults/vemoinfo.conf"
#define VEMO_INFO_FORMAT "%s=\"%s\"\n"

// Flag of VLIBCFileGetKeyValue: take the last non-empty definition.
#define VLIBC_KEY_LAST 0x1

// Reads the value of `szKey` into `szValue` of `cbValue` bytes. Returns the value's
// length plus one; 0 with 0x2000 when the key is missing or has nothing after its '=';
// -1 with 0x0D00, 0x0900 or 0x0100 (the value does not fit; nothing is copied). A NULL
// buffer with size 0 asks only for the length.
int VLIBCFileGetKeyValue(const char* szPath, const char* szKey, char* szValue, int cbValue,
                         int flags);

// Sets `szKey` to `szValue`, writing the line with `szFormat` (key, then value; NULL
// means "%s=%s\n"). The first definition keeps the file's own spelling of the key and
// later ones are dropped; a new key is appended. A missing file is created. Returns 1,
// or -1 with 0x0D00, 0x0900, 0x0B00, 0x2700 or 0x2800.
int VLIBCFileSetKeyValue(const char* szPath, const char* szKey, const char* szValue,
                         const char* szFormat);

// Removes every definition of `szKey`. Returns the number of lines removed, 0 with
// 0x2000 (file untouched) when there was none, -1 (0x0D00, 0x2700, 0x0900, 0x0B00, 0x2800;
// a file that cannot be opened leaves the error state as it was).
int VLIBCFileRemoveKey(const char* szPath, const char* szKey);

// 1 when the value of `szKey` equals `szExpected` ignoring case, `defaultValue` when the
// key is missing, 0 when it differs or cannot be read (0x0D00 for NULL arguments).
int VLIBCFileCheckKeyValue(const char* szPath, const char* szKey, const char* szExpected,
                           int defaultValue);

// Reads definitions split at the first of the separator characters into *ppHash: all
// of them (a later one replaces an earlier), or with `pKeys` only the listed keys, each
// from its first definition. Returns the hash's entry count, or -1 (0x0D00, 0x0200,
// 0x0900, or the code of a failed store). May move the hash.
int VLIBCFileGetKeys(const char* szPath, const VEMO_SZ_LIST* pKeys, VEMO_SZ_HASH** ppHash,
                     const char* szSeparators);

// Reads every definition with a non-empty key into *ppHash (the last one of a key wins).
// Returns the hash's entry count, or -1 (0x0D00, 0x0900, 0x0200). May move the hash.
int VLIBCFileGetPair(const char* szPath, VEMO_SZ_HASH** ppHash);

// Applies many changes in one rewrite: keys of `pRemove` (may be NULL) are removed, keys
// of `pSet` replace their lines or are appended in slot order, written with `szFormat`.
// Both hashes are consumed: afterwards `pSet` holds only the appended keys. Returns the
// number of lines replaced, removed or appended, or -1 (0x0D00, 0x0900, 0x0B00, 0x2700,
// 0x2800). A missing file is created with mode 0644.
int VLIBCFileSetKeys(const char* szPath, VEMO_SZ_HASH* pSet, VEMO_SZ_HASH* pRemove,
                     const char* szFormat);

// 1 when `szLine` is a definition of `szKey`, else 0 (0x0D00 for NULL arguments).
int VLIBCFileLineKeyMatch(const char* szLine, const char* szKey);

// Sets `szKey` in the settings file with VEMO_INFO_FORMAT while holding the settings lock
// (waiting up to 5 seconds for it). Returns 0, or -1 (0x0D00, the lock's or the write's
// code).
int VLIBCINFOSetKeyValue(const char* szKey, const char* szValue);

// The factory settings' "maxdisks" as a number; 0 (logged) when it cannot be read.
int VLIBCConfMaxDisksGet(void);

// 1 when the factory settings' value of `szKey` is "yes" in any case, else 0.
int VLIBCConfDefaultIsYes(const char* szKey);

// 1 when the appliance supports RAID (respectively RAID groups), from the factory
// settings' "supportraid" ("supportraidgroup"); asked once per process.
int VLIBCConfSupportRaid(void);
int VLIBCConfSupportRaidGroup(void);

#endif  // VEMO_CORE_KEY_VALUE_H_
