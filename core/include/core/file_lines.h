// Line-oriented edits of text files that are neither key-value nor sectioned files
// (the crontab, the time server's configuration, hosts and status files): find the line
// that matches a pattern, read it, replace or delete it, insert a line before or after
// it, or read all lines into a string list.
//
// Paths are appliance paths. An existing file is rewritten through a temporary file
// beside it ("<path>.XXXXXX") that takes the old owner, group and mode and replaces the
// file by rename, so a reader sees the whole old or the whole new file; only appending a
// line without a pattern writes in place. A failed edit leaves the file as it was. The
// edits take no lock.
#ifndef VEMO_CORE_FILE_LINES_H_
#define VEMO_CORE_FILE_LINES_H_

#include "core/sz_list.h"

// Line match flags (may be combined).
#define VLIBC_LINE_LAST 0x001      // take the last matching line instead of the first
#define VLIBC_LINE_AT_START 0x002  // the pattern must start the line
#define VLIBC_LINE_AT_END 0x004    // the pattern must end the line (before its newline)
#define VLIBC_LINE_AFTER 0x200     // insert after the matching line instead of before it
#define VLIBC_LINE_CASELESS 0x400  // compare upper-cased (Unicode rules)

// 1 when `line` matches `pattern` under `flags`, else 0. Without VLIBC_LINE_AT_START or
// VLIBC_LINE_AT_END the pattern may occur anywhere; a line starting with '#' or ';'
// never matches. NULL arguments or negative flags: 0x0D00 and 0.
int VLIBCFileLineMatch(const char* szLine, const char* szPattern, int flags);

// Copies the first (or last) matching line, without its newline, into `szBuf`.
// Returns the line's length plus one; 0 with 0x2000 when no line matches; -1 with
// 0x0D00, 0x0900 (cannot open, or a directory), 0x0A00 (read error) or 0x0100 (the line
// does not fit).
int VLIBCFileGetLine(const char* szPath, const char* szPattern, char* szBuf, int cbBuf, int flags);

// Replaces the first (or last) matching line by `szText` and a newline, or deletes it
// when `szText` is NULL. A missing file is created holding just that line. Returns 1;
// 0 with 0x2000 (file untouched) when no line matches; -1 with 0x0D00, 0x0900, 0x0A00,
// 0x0B00, 0x2700 or 0x2800.
int VLIBCFileSetLine(const char* szPath, const char* szPattern, const char* szText, int flags);

// Inserts `szText` and a newline before (or, with VLIBC_LINE_AFTER, after) the first
// (or last) matching line. Without a pattern the text becomes the first line, or with
// VLIBC_LINE_AFTER is appended. A missing file is created holding just that line.
// Returns 1; 0 with 0x2000 (file untouched) when no line matches; -1 as
// VLIBCFileSetLine.
int VLIBCFileAddLine(const char* szPath, const char* szPattern, const char* szText, int flags);

// Appends the file's lines, newlines included, to the list *ppList (which may move), in
// pieces of at most 1023 bytes: a longer line arrives as several items. Returns 0, or
// -1 with 0x0D00 (NULL argument or list), 0x0900, 0x0A00 or the code of a failed push.
int VLIBCFileReadLines(const char* szPath, VEMO_SZ_LIST** ppList);

#endif  // VEMO_CORE_FILE_LINES_H_
