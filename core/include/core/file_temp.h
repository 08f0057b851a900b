// Temporary files and names.
#ifndef VEMO_CORE_FILE_TEMP_H_
#define VEMO_CORE_FILE_TEMP_H_

#include <stdio.h>

// Creates a new file from the mkstemp template `szTemplate` (an appliance path ending
// in "XXXXXX", which is replaced in place by the name chosen) and returns it open for
// writing; the caller closes it (fclose closes the file). Its writes go through the
// platform layer: the stream has no descriptor of its own (fileno gives -1). NULL with
// 0x0D00 (NULL template) or 0x0900.
FILE* VLIBCFileTempfileOpen(char* szTemplate);

// Writes `szPrefix` followed by "<pid>-<n>" into `szBuf`, where n counts this process's
// names from 0. Returns 0, or -1 with 0x0D00 for a NULL argument, a negative size or a
// buffer too small for the name and its terminator.
int VLIBCFileTmpName(const char* szPrefix, char* szBuf, int cbBuf);

#endif  // VEMO_CORE_FILE_TEMP_H_
