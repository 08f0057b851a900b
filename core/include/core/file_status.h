// File existence, the appliance kernel's extended file status (with a creation time
// and case-insensitive lookup), and setting a file's times. Paths are appliance paths.
#ifndef VEMO_CORE_FILE_STATUS_H_
#define VEMO_CORE_FILE_STATUS_H_

#include <sys/stat.h>
#include <time.h>

// Flags of the extended status calls.
#define VEMOST_GET_CRTIME 0x00000008   // substitute a missing creation time
#define VEMOST_IS_CASELESS 0x10000000  // look the path up case-insensitively

// Flags of VLIBCFileUTime.
#define VEMO_UTIME_ATIME_MTIME 0x0001  // set access and modification times
#define VEMO_UTIME_CRTIME 0x0002       // set the creation time
#define VEMO_UTIME_NOFOLLOW 0x1000     // do not follow a final symbolic link
#define VEMO_UTIME_LOG 0x2000          // log a failure

// The extended status record: the ordinary status and the creation time.
struct VEMOSTAT {
  struct stat st;
  struct timespec st_crtime;
};

// 1 when `path` (links followed) is an existing regular file, else 0 (also for NULL).
// Sets no error state.
int VLIBCFileExist(const char* path);

// Makes sure a regular file exists at `path`; an existing one is left untouched.
// Returns 0, or -1 (0x0D00 for NULL; a failed creation is logged without a code).
int VLIBCFileTouch(const char* path);

// Extended status by path (kernel call 419); the caseless flag is refused (0x0D00).
int VLIBCFileStat(const char* szFilePath, unsigned int flags, struct VEMOSTAT* pSt);
// The same with a case-insensitive lookup always asked for.
int VLIBCFileStatCaseless(const char* szFilePath, unsigned int flags, struct VEMOSTAT* pSt);
// Extended status by path, the kernel's second form (call 421); caseless refused.
int VLIBCFileLStat(const char* szFilePath, unsigned int flags, struct VEMOSTAT* pSt);
// The second form with a case-insensitive lookup always asked for.
int VLIBCFileLStatCaseless(const char* szFilePath, unsigned int flags, struct VEMOSTAT* pSt);
// Extended status by descriptor (call 420); the caseless flag is refused (0xD900).
// All five return 0, or -1 with 0x0D00 (bad argument) or 0x0A00 (the call failed).
int VLIBCFileFStat(int fd, unsigned int flags, struct VEMOSTAT* pSt);

// Sets a file's times: with VEMO_UTIME_ATIME_MTIME access and modification from
// pTime[0] and pTime[1] (now when pTime is NULL); with VEMO_UTIME_CRTIME the creation
// time from pTime[2]. Returns 0, or -1 with 0x0D00, 0xD900 (EPERM, EACCES, ENOSYS) or
// 0x8100 (other failures).
int VLIBCFileUTime(const char* szFilePath, unsigned int flags, const struct timespec* pTime);

#endif  // VEMO_CORE_FILE_STATUS_H_
