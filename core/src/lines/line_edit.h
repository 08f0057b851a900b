// The shared steps of the line edits: opening the file (or creating a missing one with
// its one line), finding the matching line, and rewriting the file with one line
// inserted, replaced or deleted.
#ifndef VEMO_CORE_LINE_EDIT_H_
#define VEMO_CORE_LINE_EDIT_H_

#include <cstdio>

#include "core/appliance_file.h"

namespace vemo::core {

// Opens the appliance file `appliance_path` with `mode` for a line edit. Returns true
// with `file` filled in. Otherwise `*result` is the edit's result: 1 after creating the
// missing file holding `text` and a newline (nothing for a NULL text), -1 after
// recording 0x0900 (cannot open or create, or a directory), 0x2700 or 0x0B00.
bool OpenEditedFile(const char* appliance_path, const char* mode, const char* text,
                    RewrittenFile* file, int* result);

// The number (from 1) of the first line of `in` that matches `pattern` under `flags`,
// or with VLIBC_LINE_LAST the last. 0 after recording 0x2000 when none matches; -1
// after recording 0x0A00 when reading fails.
long FindMatchingLine(std::FILE* in, const char* pattern, int flags);

// One line edit: before line number `line` (from 1) write `text` and a newline (nothing
// when `text` is NULL), and drop that line when `replace` is set. A line number past
// the last line puts the text at the end, after ending an unterminated last line.
struct LineEdit {
  long line;
  const char* text;
  bool replace;
};

// Rewrites the opened file from its start with `edit` applied, through a temporary
// file. Returns 1, or -1 after recording 0x0A00 (reading), 0x0B00 (writing), 0x0900 or
// 0x2800 (the temporary file).
int RewriteWithLineEdit(const RewrittenFile& file, const LineEdit& edit);

}  // namespace vemo::core

#endif  // VEMO_CORE_LINE_EDIT_H_
