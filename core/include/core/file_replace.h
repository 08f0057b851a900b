// Replacing a file's whole content: the new content goes to a temporary file beside the
// file and is renamed over it (a missing file is linked in whole), so that a reader or a
// power cut sees the whole old or the whole new file. A replaced file keeps its owner,
// group and permission bits; a new one gets mode 0666 less the umask. Paths are
// appliance paths.
#ifndef VEMO_CORE_FILE_REPLACE_H_
#define VEMO_CORE_FILE_REPLACE_H_

#include "core/file_rewrite.h"

// Makes `cbData` bytes at `pData` the whole content of `szPath`. Returns 0, or -1 with
// 0x0D00 (NULL argument, negative size), 0x0900, 0x2700, 0x0B00 or 0x2800; the file is
// then as it was.
int VLIBCFileReplaceContent(const char* szPath, const char* pData, int cbData);

// Makes the content of `szSource` the whole content of `szDest`, as above. Returns 0, or
// -1 with 0x0D00, 0x0900 or 0x0A00 (the source cannot be opened or read) or a code of
// VLIBCFileReplaceContent.
int VLIBCFileCopy(const char* szSource, const char* szDest);

namespace vemo::core {

// The two above with the choice of leaving the new content unsynced (for a scratch file
// that only its own process reads); same results and codes. A new file gets the
// permission bits `new_mode` less the umask.
int FileReplaceContent(const char* path, const char* data, int size,
                       FileRewrite::Durability durability, mode_t new_mode = 0666);
int FileCopy(const char* source, const char* dest, FileRewrite::Durability durability);

// VLIBCFileCopy giving a new `dest` the permission bits of `source` (setuid, setgid and
// sticky left out) less the umask, as "cp SOURCE DEST" does; an existing `dest` keeps
// its owner, group and permission bits, as with cp. Unlike cp, the content is written
// beside `dest`, synced and renamed into place, so a power cut leaves the whole old or
// the whole new file. Same results and codes as VLIBCFileCopy.
int FileCopyWithMode(const char* source, const char* dest);

}  // namespace vemo::core

#endif  // VEMO_CORE_FILE_REPLACE_H_
