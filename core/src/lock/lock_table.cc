/*
 * Keeps a static table of kLockCount entries, each pairing a lock file under /tmp/lock with its
 * request bit. The table is built on the first call and lives for the whole process. ReleaseLock
 * counts holds down and only unlocks and closes the descriptor when the last hold goes.
 */
#include "lock/lock_table.h"

#include <sys/file.h>
#include <unistd.h>

namespace vemo::core {

LockEntry* LockTable() {
  // Only the path and the bit are given here, so the other fields start from their defaults.
  static LockEntry table[kLockCount] = {
      {"/tmp/lock/lock_vemoinfo", 0x800},
      {"/tmp/lock/lock_pw", 0x10},
      {"/tmp/lock/lock_gr", 0x20},
      {"/tmp/lock/lock_rc", 0x80},
      {"/tmp/lock/lock_host", 0x100},
      {"/tmp/lock/lock_smb", 0x40},
      {"/tmp/lock/lock_exports", 0x200},
      {"/tmp/lock/lock_nw", 0x400},
      {"/tmp/lock/lock_apple", 0x1000},
      {"/tmp/lock/lock_snmp", 0x2000},
      {"/tmp/lock/lock_win", 0x4000},
      {"/tmp/lock/lock_tapebkp", 0x8000},
      {"/tmp/lock/lock_connect", 0x10000},
      {"/tmp/lock/lock_usbidmap", 0x20000},
      {"/tmp/lock/lock_duseruid", 0x40000},
      {"/tmp/lock/lock_dusergid", 0x80000},
      {"/tmp/lock/lock_fstab", 0x100000},
      {"/tmp/lock/lock_hotswap", 0x200000},
      {"/tmp/lock/lock_space", 0x400000},
      {"/tmp/lock/lock_ttys1", 0x800000},
      {"/tmp/lock/lock_srvmgr", 0x1000000},
      {"/tmp/lock/lock_vemomount", 0x2000000},
      {"/tmp/lock/lock_lunbkptask", 0x4000000},
      {"/tmp/lock/lock_lunbkp_env", 0x8000000},
      {"/tmp/lock/lock_pkg", 0x10000000},
      {"/tmp/lock/lock_ftp_currlog", 0x20000000},
      {"/tmp/lock/lock_sshd_refernce", 0x40000000},
      {"/tmp/lock/lock_sftp_currlog", 0x80000000},
  };
  return table;
}

bool ReleaseLock(LockEntry& entry) {
  // Other holds remain, so the file stays locked and open.
  if (entry.holds > 1) {
    --entry.holds;
    return true;
  }
  // Unlocking and closing are both attempted, and either one failing makes the result false.
  bool released = flock(entry.fd.get(), LOCK_UN) == 0;
  released = close(entry.fd.release()) == 0 && released;
  // The entry is reset even when unlocking or closing failed.
  entry.holds = 0;
  entry.mode = 0;
  return released;
}

}  // namespace vemo::core
