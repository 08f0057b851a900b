// The shared steps of the line edits: finding the matching line, creating a missing
// file with its one line, checking the opened file, and rewriting the file with one
// line inserted, replaced or deleted.
#ifndef VEMO_CORE_LINE_EDIT_H_
#define VEMO_CORE_LINE_EDIT_H_

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace vemo::core {

// The number (from 1) of the first line of `in` that matches `pattern` under `flags`,
// or with VLIBC_LINE_LAST the last; 0 when none matches; -1 after recording 0x0A00 when
// reading fails.
long FindMatchingLine(std::FILE* in, const char* pattern, int flags);

// Creates the file `path` (a host path) holding `text` and a newline (nothing when
// `text` is NULL). Returns 1, or -1 after recording 0x0900 or 0x0B00.
int CreateWithLine(const std::string& path, const char* text);

// Status of the opened file `in` into `st`; false after recording 0x2700 when it
// cannot be examined or 0x0900 when it is a directory.
bool StatEditedFile(std::FILE* in, struct stat* st);

// One line edit: before line number `line` (from 1) write `text` and a newline (nothing
// when `text` is NULL), and drop that line when `replace` is set. A line number past
// the last line puts the text at the end, after ending an unterminated last line.
struct LineEdit {
  long line;
  const char* text;
  bool replace;
};

// Rewrites the file `path` (a host path, open as `in` with status `st`) from its start
// with `edit` applied, through a temporary file. Returns 1, or -1 after recording 0x0A00
// (reading), 0x0B00 (writing), 0x0900 or 0x2800 (the temporary file).
int RewriteWithLineEdit(std::FILE* in, const std::string& path, const struct stat& st,
                        const LineEdit& edit);

}  // namespace vemo::core

#endif  // VEMO_CORE_LINE_EDIT_H_
