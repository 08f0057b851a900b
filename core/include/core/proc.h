// Running other programs and finding and signalling processes.
//
// A child's result is its exit status (0 to 255) when it exited, and -1 when it could
// not be started or waited for or was ended by a signal; a program that cannot be
// executed exits with 255. Programs named by absolute path are the appliance's: a
// stand-in beneath the simulated root is run in their place. While a run is in
// progress the process's SIGCHLD action is adjusted so that the child can be waited
// for, and restored afterwards; the runs are not meant to overlap.
#ifndef VEMO_CORE_PROC_H_
#define VEMO_CORE_PROC_H_

#include <sys/types.h>

// Runs `szProg` with up to four arguments (the list ends at the first NULL) and waits
// for it. The child has standard input and output on /dev/null, none of the named lock
// files, its own session, "/" as working directory and PATH as its only environment
// variable. Returns the child's result; -1 also records 0x2A00.
int VLIBCExec(const char* szProg, const char* szArg1, const char* szArg2, const char* szArg3,
              const char* szArg4);

// Runs `szProg` with the NULL-terminated vector `argv` (argv[0] is the program's name)
// and the caller's environment, descriptors 0 to 2 on /dev/null. With `wait` set,
// returns the child's result; otherwise 0 at once (-1 when fork failed). Records no
// error but 0x0D00 for a NULL argument.
int VLIBCExecv(const char* szProg, char* const argv[], int wait);

// Runs `szfProg` with up to 30 arguments (the list ends at NULL) and the caller's
// environment, set up as for VLIBCExec, for at most `ulSecTimeout` seconds. Returns the
// child's result; a child still running at the time limit is killed and gives -1 with
// 0x2E00; other -1 results record 0x2A00; bad arguments 0x0D00.
int VLIBCProcTimedExecWithEnv(unsigned long ulSecTimeout, const char* szfProg, ...);

// fork() with the child's standard input, output and error on /dev/null. Returns the
// child's pid in the parent, 0 in the child, -1 with 0x2A00 when fork failed.
pid_t VLIBCProcForkCloseIo(void);

// Waits at most `msTimeout` milliseconds (0: only looks) for the child `pid` to end,
// returning as soon as it does. Returns 1 with its wait status in *pStatus when it has
// ended, 0 while it still runs, -1 when it cannot be waited for (0x2A00; 0x0D00 for a
// pid that is not above 0, a NULL status or a negative time).
int VLIBCProcWaitChild(pid_t pid, int msTimeout, int* pStatus);

// Detaches the caller by a double fork: returns 1 in the calling process (after reaping
// the intermediate child), 0 in the detached grandchild (descriptors 0 to 2 on
// /dev/null, adopted by init), -1 with 0x2A00 when fork failed.
int VLIBCProcForkNoWaitChild(void);

// Lists the processes whose line in the appliance's ps listing contains `szName`,
// storing up to `cPids` of their pids (0 for a line without one) in `pPids`. Returns
// the number found, which may exceed `cPids`, or -1 with 0x0D00 or 0x0A00 (the listing
// cannot be read).
int VLIBCProcPs(const char* szName, int* pPids, int cPids);

// 1 when VLIBCProcPs finds a process named `szName`, else 0 (NULL: 0x0D00).
int VLIBCProcIsProcAlive(const char* szName);

// Ends every process found by name: SIGKILL with `force`, else SIGTERM and, 100 ms
// later, SIGKILL to the ones still listed. Returns the number found in the first pass
// (at most 256), or -1 (0x0D00, or a failed listing).
int VLIBCProcKill(const char* szName, int force);

// The pid stored in the pid file `szPath`: 0 when it holds no valid pid, -1 when the
// path is NULL (0x0D00) or the file cannot be opened (0x0900).
int VLIBCProcPidFileRead(const char* szPath);

// Writes the caller's pid and a newline into `szPath`, created or truncated. Returns 0,
// or -1 with 0x0D00, 0x0900 or 0x0B00.
int VLIBCProcPidFileWrite(const char* szPath);

// Sends `sig` to the pid stored in `szPath`. Returns 0, or -1 with 0x0D00, 0x0900 (no
// valid pid) or 0x8100 (kill failed).
int VLIBCProcSignalByPidFile(const char* szPath, int sig);

// 1 when signal 0 can be sent to the pid stored in `szPath`, else 0.
int VLIBCProcPidFileAlive(const char* szPath);

// 1 when the process `pid` exists (kill(pid, 0) succeeds or is refused with EPERM),
// else 0; a pid that is not above 0 names no single process (0x0D00, 0).
int VLIBCProcIsPidAlive(pid_t pid);

// 1 when a line of the appliance's ps listing that is not a grep command contains
// `szName`, else 0 (also when the listing cannot be run).
int VLIBCProcGrepPs(const char* szName);

// Runs `szCmd` with /bin/sh and returns the raw wait status (-1 when the shell cannot
// be run); 0 for a NULL command.
int VLIBCSystem(const char* szCmd);

#endif  // VEMO_CORE_PROC_H_
