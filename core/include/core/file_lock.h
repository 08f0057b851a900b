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

// The named locks, in the order in which a request takes them: the name of each lock's
// constant (VLIBC_LOCK_<name>), its bit and its lock file.
#define VLIBC_LOCK_TABLE(LOCK)                                    \
  LOCK(VEMOINFO, 0x800, "/tmp/lock/lock_vemoinfo")                \
  LOCK(PW, 0x10, "/tmp/lock/lock_pw")                             \
  LOCK(GR, 0x20, "/tmp/lock/lock_gr")                             \
  LOCK(RC, 0x80, "/tmp/lock/lock_rc")                             \
  LOCK(HOST, 0x100, "/tmp/lock/lock_host")                        \
  LOCK(SMB, 0x40, "/tmp/lock/lock_smb")                           \
  LOCK(EXPORTS, 0x200, "/tmp/lock/lock_exports")                  \
  LOCK(NW, 0x400, "/tmp/lock/lock_nw")                            \
  LOCK(APPLE, 0x1000, "/tmp/lock/lock_apple")                     \
  LOCK(SNMP, 0x2000, "/tmp/lock/lock_snmp")                       \
  LOCK(WIN, 0x4000, "/tmp/lock/lock_win")                         \
  LOCK(TAPEBKP, 0x8000, "/tmp/lock/lock_tapebkp")                 \
  LOCK(CONNECT, 0x10000, "/tmp/lock/lock_connect")                \
  LOCK(USBIDMAP, 0x20000, "/tmp/lock/lock_usbidmap")              \
  LOCK(DUSERUID, 0x40000, "/tmp/lock/lock_duseruid")              \
  LOCK(DUSERGID, 0x80000, "/tmp/lock/lock_dusergid")              \
  LOCK(FSTAB, 0x100000, "/tmp/lock/lock_fstab")                   \
  LOCK(HOTSWAP, 0x200000, "/tmp/lock/lock_hotswap")               \
  LOCK(SPACE, 0x400000, "/tmp/lock/lock_space")                   \
  LOCK(TTYS1, 0x800000, "/tmp/lock/lock_ttys1")                   \
  LOCK(SRVMGR, 0x1000000, "/tmp/lock/lock_srvmgr")                \
  LOCK(VEMOMOUNT, 0x2000000, "/tmp/lock/lock_vemomount")          \
  LOCK(LUNBKPTASK, 0x4000000, "/tmp/lock/lock_lunbkptask")        \
  LOCK(LUNBKP_ENV, 0x8000000, "/tmp/lock/lock_lunbkp_env")        \
  LOCK(PKG, 0x10000000, "/tmp/lock/lock_pkg")                     \
  LOCK(FTP_CURRLOG, 0x20000000, "/tmp/lock/lock_ftp_currlog")     \
  LOCK(SSHD_REFERNCE, 0x40000000, "/tmp/lock/lock_sshd_refernce") \
  LOCK(SFTP_CURRLOG, (-0x7FFFFFFF - 1), "/tmp/lock/lock_sftp_currlog")

// The lock bits, for example VLIBC_LOCK_VEMOINFO (the settings file's lock).
#define VLIBC_LOCK_BIT(name, bit, file) VLIBC_LOCK_##name = (bit),
enum { VLIBC_LOCK_TABLE(VLIBC_LOCK_BIT) };
#undef VLIBC_LOCK_BIT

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

// Closes every lock file (the named locks' and the stores', core/lock_file.h) and forgets
// every hold without unlocking: for a child after fork, so that it keeps none of the
// parent's lock files open while the parent's locks stay in force. Returns 0, or -1 with 0x0500
// when a close failed.
int VLIBCFileLockCloseAll(void);

#endif  // VEMO_CORE_FILE_LOCK_H_
