// Directory checks and listings. Paths are appliance paths.
#ifndef VEMO_CORE_FILE_DIR_H_
#define VEMO_CORE_FILE_DIR_H_

// 1 when `szPath` is absolute, longer than "/" and an existing directory, else 0. A
// NULL or relative path or "/" also records 0x0D00 and logs a parameter error.
int VLIBCFileCheckDir(const char* szPath);

#endif  // VEMO_CORE_FILE_DIR_H_
