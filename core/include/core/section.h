// Sectioned configuration files: "[name]" header lines, each followed by key=value
// entries, such as service definitions, the file-sharing server's configuration and
// the scheduled task store.
//
// A header starts with '[' in column 0 and its last non-blank character is ']'; it
// matches a name N when it is exactly "[N]" followed only by blanks. A section runs to
// the next line that starts with '['. Inside it, a line split at its first '=' into a
// non-empty key and a value is an entry, both trimmed (VLIBCStrTrimSpace). Sections
// written from a string hash list their entries in the hash's slot order, each written
// with an entry format: a printf format holding "%s", then '=', then "%s", then a
// newline (default "%s=%s\n"). Replacing and removing sections rewrite the file through
// a temporary file and a rename; adding a section appends. Paths are appliance paths.
#ifndef VEMO_CORE_SECTION_H_
#define VEMO_CORE_SECTION_H_

#include <cstdio>

#include "core/sz_hash.h"
#include "core/sz_list.h"

// Flag of VLIBCFileModifySection: replace the section (clear: remove it).
#define VLIBC_SECTION_REPLACE 0x1

// Appends the name of every section, in file order, to *ppList. Returns the list's
// count, or -1 (0x0D00, 0x0900, a failed push; a header of 1024 bytes or more sets no
// code). May move the list.
int VLIBCFileEnumSection(const char* szFile, VEMO_SZ_LIST** ppList);

// Adds the entries of the first section named `szSection` to *ppHash. Returns the
// hash's count (0 for a fresh hash when the section is missing or empty), or -1
// (0x0D00, 0x0200, 0x0900). May move the hash.
int VLIBCFileGetSection(const char* szFile, const char* szSection, VEMO_SZ_HASH** ppHash);

// Copies the value of `szKey` in the section into `szValue` of `cbValue` bytes,
// truncated. Returns 0, or -1 with 0x0D00, 0x2200 (section missing or empty) or 0x2000.
int VLIBCFileGetSectionValue(const char* szFile, const char* szSection, const char* szKey,
                             char* szValue, int cbValue);

// Appends the section with the hash's entries unless a section of that name exists.
// Returns 1 when appended, 0 when it existed (nothing written), -1 (0x0D00, 0x0900,
// 0x0B00). The file is created when missing.
int VLIBCFileAddSection(const char* szFile, const char* szSection, VEMO_SZ_HASH* pHash,
                        const char* szFormat);

// Replaces every section named `szSection` by the hash's entries, under `szNewName` when
// it is not NULL. Returns 1, 0 with 0x2000 when there was none (the file is rewritten
// unchanged), -1 as VLIBCFileModifySection.
int VLIBCFileSetSection(const char* szFile, const char* szSection, const char* szNewName,
                        VEMO_SZ_HASH* pHash, const char* szFormat);

// Sets one entry of an existing, non-empty section (the section is written back in slot
// order). Returns 0, or -1 (0x0D00; a missing or empty section sets no code of its own).
int VLIBCFileSetSectionValue(const char* szFile, const char* szSection, const char* szKey,
                             const char* szValue, const char* szFormat);

// Removes every section named `szSection` with its entries; its comment lines stay.
// Returns 1, 0 with 0x2000 when there was none, -1 as VLIBCFileModifySection.
int VLIBCFileRemoveSection(const char* szFile, const char* szSection);

// The rewrite behind the two above: with VLIBC_SECTION_REPLACE every matching section is
// replaced by the hash's entries (under `szNewName` when given) and followed by its
// comment lines; without it every matching section is removed. Returns 1, 0 with
// 0x2000 when none matched, -1 with 0x0D00, 0x0900, 0x2700, 0x0A00, 0x0B00 or 0x2800
// (the temporary file then stays).
int VLIBCFileModifySection(const char* szFile, const char* szSection, const char* szNewName,
                           VEMO_SZ_HASH* pHash, int flags, const char* szFormat);

// 1 when the `cbLine` bytes at `szLine` are a header line, else 0 (also for NULL).
int VLIBCFileIsSectionLine(const char* szLine, int cbLine);

// 1 when the line is the header of `szName`, 0 when not, -1 with 0x0D00 for NULL.
int VLIBCFileMatchSection(const char* szLine, int cbLine, const char* szName);

// Writes "[name]\n" when `szName` is given, then format(key, value) for every entry of
// the hash (may be NULL) in slot order. Returns 0, or -1 with 0x0D00 (a format of the
// wrong shape) or 0x0B00.
int VLIBCSzHash2File(std::FILE* out, const char* szName, const VEMO_SZ_HASH* pHash,
                     const char* szFormat);

// 1 when `szFormat` is NULL or an entry format, else 0 with 0x4000.
int VLIBCFileCheckFormat(const char* szFormat);

namespace vemo::core {

// The pass of VLIBCFileModifySection from stream to stream: copies `in` to `out` with
// every section named `section` replaced or removed as `flags` says. Returns 1 when a
// section matched, 0 when none did, -1 with 0x0A00, 0x0B00 or a code of VLIBCSzHash2File.
int ModifySections(std::FILE* in, std::FILE* out, const char* section, const char* new_name,
                   VEMO_SZ_HASH* hash, int flags, const char* format);

}  // namespace vemo::core

#endif  // VEMO_CORE_SECTION_H_
