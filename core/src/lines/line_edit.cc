/*
 * Implements the steps that the add-line and set-line calls share. OpenEditedFile opens the file
 * or, when it is missing, creates it holding the new line and ends the edit with that result.
 * FindMatchingLine then reads the stream to pick the target line number. RewriteWithLineEdit
 * rewinds the same stream and copies it into a temporary file with the edit applied, then commits
 * that file in place of the original. The calls must come in that order, because the rewrite
 * relies on the stream opened by the first.
 */
#include "lines/line_edit.h"

#include <string_view>

#include "core/error.h"
#include "core/file_lines.h"
#include "core/file_rewrite.h"
#include "core/line_reader.h"

namespace vemo::core {
namespace {

constexpr char kSource[] = "line_edit";

bool Put(std::FILE* out, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace

bool OpenEditedFile(const char* appliance_path, const char* mode, const char* text,
                    RewrittenFile* file, int* result) {
  switch (OpenForRewrite(appliance_path, mode, IfMissing::kReport, file)) {
    case OpenResult::kOpened:
      return true;
    case OpenResult::kMissing:
      *result = CreateWithContent(file->path, [text](std::FILE* out) {
        return text == nullptr || (Put(out, text) && Put(out, "\n"));
      });
      return false;
    case OpenResult::kFailed:
      break;
  }
  *result = -1;
  return false;
}

long FindMatchingLine(std::FILE* in, const char* pattern, int flags) {
  LineReader reader(in);
  std::string_view line;
  // Line numbers count from 1 and a match's number is kept, so with VLIBC_LINE_LAST the loop runs
  // to the end and the last match wins.
  long number = 0;
  long found = 0;
  while (reader.Next(&line)) {
    ++number;
    if (VLIBCFileLineMatch(line.data(), pattern, flags)) {
      found = number;
      if (!(flags & VLIBC_LINE_LAST)) {
        return found;
      }
    }
  }
  if (reader.failed()) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    return -1;
  }
  if (found == 0) {
    VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
  }
  return found;
}

int RewriteWithLineEdit(const RewrittenFile& file, const LineEdit& edit) {
  std::FILE* in = file.in;
  // FindMatchingLine has already read the stream, so copying must start over from the top.
  if (std::fseek(in, 0, SEEK_SET) != 0) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    return -1;
  }
  FileRewrite rewrite;
  if (!rewrite.Begin(file.path)) {
    return -1;
  }
  std::FILE* out = rewrite.out();
  LineReader reader(in);
  std::string_view line;
  long number = 0;
  bool edited = false;
  bool line_ended = true;
  bool written = true;
  // Reading stops after the first failed write, but the error is recorded only once the read
  // status has been checked.
  while (written && reader.Next(&line)) {
    ++number;
    if (number == edit.line) {
      edited = true;
      if (edit.text != nullptr) {
        written = Put(out, edit.text) && Put(out, "\n");
      }
      // When replacing, the original line is dropped. With a NULL text nothing is written in its
      // place, so the line is deleted.
      if (edit.replace) {
        continue;
      }
    }
    written = written && Put(out, line);
    // Tracks whether the last line copied ended with a newline, so that appended text does not
    // join onto it.
    line_ended = line.back() == '\n';
  }
  if (reader.failed()) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    return -1;
  }
  if (!edited && edit.text != nullptr) {
    written = written && (line_ended || Put(out, "\n")) && Put(out, edit.text) && Put(out, "\n");
  }
  if (!written) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  // Commit receives the original file's status taken when it was opened.
  return rewrite.Commit(file.st) ? 1 : -1;
}

}  // namespace vemo::core
