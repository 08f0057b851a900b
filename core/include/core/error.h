// The process-wide error state of the core support library, its error codes and the
// two small log-file operations.
//
// A failing library function records a 16-bit code (high byte the kind, low byte a
// detail) with the source file and line that detected the failure, then returns its
// failure value. Success never clears the state; a lookup that finds nothing sets
// VLIBC_ERR_NOT_FOUND and returns 0. The programs are single-threaded: the state is
// shared by the whole process and not protected.
#ifndef VEMO_CORE_ERROR_H_
#define VEMO_CORE_ERROR_H_

enum VLIBCErrorKind : int {
  VLIBC_ERR_BUFFER_TOO_SMALL = 0x0100,
  VLIBC_ERR_OUT_OF_MEMORY = 0x0200,
  VLIBC_ERR_ACCESS = 0x0300,
  VLIBC_ERR_LOCK_TIMEOUT = 0x0400,
  VLIBC_ERR_UNLOCK = 0x0500,
  VLIBC_ERR_NO_SUCH_FILE = 0x0700,
  VLIBC_ERR_OPEN = 0x0900,
  VLIBC_ERR_READ = 0x0A00,
  VLIBC_ERR_WRITE = 0x0B00,
  VLIBC_ERR_LOCK_DIR = 0x0C00,
  VLIBC_ERR_BAD_PARAMETER = 0x0D00,
  VLIBC_ERR_NOT_FOUND = 0x2000,
  VLIBC_ERR_SECTION_NOT_FOUND = 0x2200,
  VLIBC_ERR_STAT = 0x2700,
  VLIBC_ERR_RENAME = 0x2800,
  VLIBC_ERR_NO_SPACE = 0x2900,
  VLIBC_ERR_CHILD = 0x2A00,
  VLIBC_ERR_TIMEOUT = 0x2E00,
  VLIBC_ERR_FORMAT = 0x3100,
  VLIBC_ERR_ENTRY_FORMAT = 0x4000,
  VLIBC_ERR_IO = 0x6C00,
  VLIBC_ERR_UNICODE = 0x8000,
  VLIBC_ERR_SYSCALL = 0x8100,
  VLIBC_ERR_READ_ONLY_FS = 0x8400,
  VLIBC_ERR_INTERRUPTED = 0xA700,
  VLIBC_ERR_DB_FORMAT = 0xB100,
  VLIBC_ERR_DB_READ = 0xB200,
  VLIBC_ERR_DB_WRITE = 0xB300,
  VLIBC_ERR_DB_DELETE = 0xB400,
  VLIBC_ERR_DB_NO_MORE = 0xB500,
  VLIBC_ERR_NOT_PERMITTED = 0xD900,
};

// Records `code` (kept to 16 bits) with the source file and line of the failure point.
void VLIBCErrorSet(int code, const char* file, int line);

// Records `code` alone: the file becomes NULL and the line 0.
void VLIBCErrorSetCode(int code);

// The recorded code (0 before any failure), file (NULL before any failure or after a
// code-only set) and line (0 likewise).
int VLIBCErrorCode(void);
const char* VLIBCErrorFile(void);
int VLIBCErrorLine(void);

// Appends `text` and one newline to the file `path` (created when missing), then
// flushes and syncs it. The text is written verbatim. Returns 0, or -1 with 0x0D00
// (NULL argument), 0x0900 (cannot open) or 0x0B00 (cannot write).
int VLIBCErrorLogSet(const char* path, const char* text);

// Truncates the file `path` to empty, creating it when missing. Does nothing for a
// NULL path or a file that cannot be opened; sets no error state.
void VLIBCErrorLogReset(const char* path);

#endif  // VEMO_CORE_ERROR_H_
