// The process-wide named locks: advisory flock locks on the files of "/tmp/lock" (an
// appliance path) that serialize the appliance's cooperating programs, addressed by bit.
//
// A request is the OR of the bits of the wanted locks and, in the low four bits, the
// flock operation: the system asks with LOCK_SH | LOCK_NB (5) or LOCK_EX | LOCK_NB (6),
// e.g. VLIBC_LOCK_VEMOINFO | LOCK_EX | LOCK_NB. Within one process the locks are
// counted, not exclusive: asking again for a held lock succeeds at once and needs one
// more unlock. Waiting is a 50 ms retry loop, never a blocking flock.
#ifndef VEMO_CORE_FILE_LOCK_H_
#define VEMO_CORE_FILE_LOCK_H_

#include <sys/file.h>

// Lock bits and their files in "/tmp/lock".
#define VLIBC_LOCK_VEMOINFO 0x800                  // lock_vemoinfo: the settings file
#define VLIBC_LOCK_PW 0x10                         // lock_pw
#define VLIBC_LOCK_GR 0x20                         // lock_gr
#define VLIBC_LOCK_RC 0x80                         // lock_rc
#define VLIBC_LOCK_HOST 0x100                      // lock_host
#define VLIBC_LOCK_SMB 0x40                        // lock_smb
#define VLIBC_LOCK_EXPORTS 0x200                   // lock_exports
#define VLIBC_LOCK_NW 0x400                        // lock_nw
#define VLIBC_LOCK_APPLE 0x1000                    // lock_apple
#define VLIBC_LOCK_SNMP 0x2000                     // lock_snmp
#define VLIBC_LOCK_WIN 0x4000                      // lock_win
#define VLIBC_LOCK_TAPEBKP 0x8000                  // lock_tapebkp
#define VLIBC_LOCK_CONNECT 0x10000                 // lock_connect
#define VLIBC_LOCK_USBIDMAP 0x20000                // lock_usbidmap
#define VLIBC_LOCK_DUSERUID 0x40000                // lock_duseruid
#define VLIBC_LOCK_DUSERGID 0x80000                // lock_dusergid
#define VLIBC_LOCK_FSTAB 0x100000                  // lock_fstab
#define VLIBC_LOCK_HOTSWAP 0x200000                // lock_hotswap
#define VLIBC_LOCK_SPACE 0x400000                  // lock_space
#define VLIBC_LOCK_TTYS1 0x800000                  // lock_ttys1
#define VLIBC_LOCK_SRVMGR 0x1000000                // lock_srvmgr
#define VLIBC_LOCK_VEMOMOUNT 0x2000000             // lock_vemomount
#define VLIBC_LOCK_LUNBKPTASK 0x4000000            // lock_lunbkptask
#define VLIBC_LOCK_LUNBKP_ENV 0x8000000            // lock_lunbkp_env
#define VLIBC_LOCK_PKG 0x10000000                  // lock_pkg
#define VLIBC_LOCK_FTP_CURRLOG 0x20000000          // lock_ftp_currlog
#define VLIBC_LOCK_SSHD_REFERNCE 0x40000000        // lock_sshd_refernce
#define VLIBC_LOCK_SFTP_CURRLOG (-0x7FFFFFFF - 1)  // lock_sftp_currlog (bit 31)

// Takes every lock of `request` or none, trying every 50 ms for up to `timeout`
// seconds (once for 0). A lock this process holds shared cannot be asked for
// exclusively: such a request fails at once. Returns 0, or -1 with 0x0400 (not
// obtained; nothing taken by this call is kept) or the code of VLIBCFileLockCheckDir.
int VLIBCFileLock(int request, int timeout);

// Releases one hold of each held lock among `bits` (the low four bits are ignored);
// the last hold unlocks and closes the lock file. Returns 0, or -1 with 0x0500 when an
// unlock or close failed (the other locks are still released).
int VLIBCFileUnlock(int bits);

// Creates the lock directory (mode 0755) and the lock files when missing. Returns 0, or
// -1 with 0x0C00 (directory) or 0x0900 (a lock file).
int VLIBCFileLockCheckDir(void);

// Closes every lock file and forgets every hold without unlocking: for a child after
// fork, so that it keeps none of the parent's lock files open while the parent's locks
// stay in force. Returns 0, or -1 with 0x0500 when a close failed.
int VLIBCFileLockCloseAll(void);

#endif  // VEMO_CORE_FILE_LOCK_H_
