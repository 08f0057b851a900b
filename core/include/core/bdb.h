// Key-value database files: B-tree files of the Berkeley DB 1.85 library (its dbopen
// interface), the format the appliance's own programs read. The system keeps derived
// indexes of its user, group and shared-folder configuration in them.
//
// Keys are stored byte for byte (most callers include the terminating NUL); values are
// stored scrambled by a self-inverse byte rotor, so the same transformation scrambles
// on write and unscrambles on read. Keys that begin with '#' are bookkeeping or list
// records: storing one first deletes every record with that key, and cursor walks can
// skip them. Bookkeeping records hold a 4-byte integer in the byte order of the machine
// that wrote the file.
//
// Buffers "by reference" are heap buffers grown with VLIBCCheckAndRealloc (the caller
// frees them with free()); the size reference gives the allocated size on entry and
// receives the record's length. The layer takes no locks: owners serialise access
// with the named locks.
#ifndef VEMO_CORE_BDB_H_
#define VEMO_CORE_BDB_H_

#include <stddef.h>
#include <stdint.h>
#include <time.h>

#include <db_185.h>

// The header maps dbopen onto another library's compatibility layer, which writes a
// different file format; the files are written by the original 1.85 library instead.
#undef dbopen
extern "C" DB* dbopen(const char* file, int flags, int mode, DBTYPE type, const void* openinfo);

struct VEMO_SZ_LIST;

// Cursor types: the sequential access VLIBCBdbCursorGet performs.
#define VEMO_BDB_CURSOR_KEY 1    // position at the key in the key buffer (or the next one)
#define VEMO_BDB_CURSOR_FIRST 2  // the first record
#define VEMO_BDB_CURSOR_LAST 3   // the last record
#define VEMO_BDB_CURSOR_NEXT 4   // the next record
#define VEMO_BDB_CURSOR_PREV 5   // the previous record

// Bookkeeping record keys.
#define VEMO_BDB_KEY_CONF_SYNC_TIME "#VEMO@SYNC@TIME"   // stored without its NUL
#define VEMO_BDB_KEY_FILE_SYNC_TIME "#VEMO@SYNC@TIME@"  // + source path, with NUL
#define VEMO_BDB_KEY_DEPRECATED "#VEMO@DEPRECATED"      // with NUL

// An open database (VLIBCBdbOpen to VLIBCBdbClose).
struct VEMO_BDB {
  DB* pDb;         // the open B-tree database
  int cursorType;  // VEMO_BDB_CURSOR_*; VEMO_BDB_CURSOR_NEXT after opening
};

// Opens or creates (flags as for open(2); created with mode 0666 less the umask) the
// database file `szPath`, an appliance path; `dup` 1 allows duplicate keys. An open
// that may write, done by root, sets the file's mode to 0666. Returns the handle, or
// NULL with 0x0D00 (NULL or empty path), 0x0200, 0x0300 (EACCES), 0x2900 (ENOSPC),
// 0x0700 (ENOENT), 0xB100 (the file is not a database; removed when the open may
// write and it is a regular file), or 0x0900 (other failures).
VEMO_BDB* VLIBCBdbOpen(const char* szPath, int flags, int dup);

// Closes the database and frees the handle. Returns 0, also when the close failed
// (logged; 0x6C00, 0xA700, 0x2900 or 0x8400 by errno); -1 with 0x0D00 for NULL.
int VLIBCBdbClose(VEMO_BDB* pDb);

// Stores one record, the value scrambled; a '#' key replaces every record with that
// key, any other key may gain a duplicate in a database that allows them. Returns 0,
// or -1 with 0x0D00 (NULL or zero length), 0x0200, 0x6C00, 0xA700, 0x2900, 0xB400
// (the '#' key could not be deleted) or 0xB300.
int VLIBCBdbSet(VEMO_BDB* pDb, const void* pKey, size_t cbKey, const void* pValue, size_t cbValue);

// Reads the value of the first record with the key into *ppValue; *pcbValue receives
// its length. Returns 0, or -1 with 0x2000 (absent), 0x0D00, 0x0200, 0x6C00, 0xA700
// or 0xB200.
int VLIBCBdbGet(VEMO_BDB* pDb, const void* pKey, size_t cbKey, void** ppValue, size_t* pcbValue);

// Deletes every record with the key. Returns 0, or -1 with 0x2000 (absent), 0x0D00,
// 0x6C00, 0xA700, 0x2900 or 0xB400.
int VLIBCBdbDelete(VEMO_BDB* pDb, const void* pKey, size_t cbKey);

// Sets the cursor type (VEMO_BDB_CURSOR_*). Returns 0, or -1 with 0x0D00.
int VLIBCBdbCursorSetType(VEMO_BDB* pDb, int type);

// Reads the record the cursor type names into *ppKey (as stored) and *ppValue; for
// VEMO_BDB_CURSOR_KEY the key buffer holds the key to position at on entry. With
// `skip` 1, records whose key begins with '#' are passed over: the walk goes on forward
// after a first-record or positioning access (the cursor type becomes
// VEMO_BDB_CURSOR_NEXT) and backward after a last-record access (VEMO_BDB_CURSOR_PREV).
// Returns 0, or -1 with 0xB500 (no more records), 0x0D00, 0x0200, 0x6C00, 0xA700 or
// 0xB200.
int VLIBCBdbCursorGet(VEMO_BDB* pDb, int skip, void** ppKey, size_t* pcbKey, void** ppValue,
                      size_t* pcbValue);

// Write and read the configuration sync time chosen by the database's owner. Return 0,
// or -1 with the codes of VLIBCBdbSet and VLIBCBdbGet (0x0A00: the value is not 4 bytes).
int VLIBCBdbConfSyncTimeSet(VEMO_BDB* pDb, int32_t timeSync);
int VLIBCBdbConfSyncTimeGet(VEMO_BDB* pDb, int32_t* ptimeSync);

// Records the modification time of the source file `szFileName` (an appliance path,
// links followed). Returns 0, or -1 with 0x0D00, 0x0100 (path longer than 239 bytes),
// 0x2700 (no such file) or the codes of VLIBCBdbSet.
int VLIBCBdbFileSyncTimeSet(VEMO_BDB* pDb, const char* szFileName);

// The recorded modification time of the source file. Returns 0, or -1 with 0x0D00,
// 0x0100, 0x0A00 (the value is not 4 bytes) or the codes of VLIBCBdbGet.
int VLIBCBdbFileSyncTimeGet(VEMO_BDB* pDb, const char* szFileName, time_t* ptimeSync);

// 1 when the source file must be synchronised again (no recorded time, or its
// modification time, 0 when it cannot be examined, differs from the recorded one by
// more than `tolerance` seconds), 0 when not, -1 with 0x0D00 for a NULL argument.
int VLIBCBdbFileIsChanged(VEMO_BDB* pDb, const char* szFileName, int tolerance);

// 1 when the recorded configuration sync time differs from `timeExpected`, 0 when it
// is equal, -1 when it cannot be read (codes of VLIBCBdbConfSyncTimeGet).
int VLIBCBdbIsNeedToRebuild(VEMO_BDB* pDb, int32_t timeExpected);

// Writes the deprecated marker (0 or -1 as VLIBCBdbSet); reads it: the value, or -1.
int VLIBCBdbDeprecatedSet(VEMO_BDB* pDb, int32_t value);
int VLIBCBdbDeprecatedGet(VEMO_BDB* pDb);

// Reads a bookkeeping record's 4-byte value, stored in the byte order of the machine
// that wrote the file (told by the file's meta page; a file whose meta page is not
// written yet is this machine's), so a file from a machine of the other byte order
// reads as its writer meant it. Returns 0, or -1 with 0x0D00 (NULL argument) or 0x0A00
// (the value is not 4 bytes).
int VLIBCBdbInt32Decode(VEMO_BDB* pDb, const void* pValue, size_t cbValue, int32_t* pNumber);
// Stores the packed form of `pList` (VLIBCListDBPack, the list's block size long)
// under `szKey` upper-cased, with its NUL, prefixed with '#' when `flag` is set.
// Returns 0, or -1 with 0x0D00 (NULL argument), 0x0200 or the codes of the upper-casing
// and of VLIBCBdbSet.
int VLIBCListDBSet(VEMO_BDB* pDb, const char* szKey, const VEMO_SZ_LIST* pList, int flag);

// VLIBCListDBSet with the flag set: the record is a '#' record, skipped by walks.
int VLIBCListDBSetHidden(VEMO_BDB* pDb, const char* szKey, const VEMO_SZ_LIST* pList);

// Fills the record descriptor with `pData` and `cbData` (not copied). Returns 0, or -1
// with 0x0D00 for a NULL descriptor.
int VLIBCBdbDbtSet(DBT* pDbt, const void* pData, size_t cbData);

// Copies the record of the descriptor into *ppData, unscrambled when `unscramble` is
// 1; *pcbData receives its length. Returns 0, or -1 with 0x0D00 or 0x0200.
int VLIBCBdbDbtCopyout(const DBT* pDbt, void** ppData, size_t* pcbData, int unscramble);

// Scrambles (or, the same, unscrambles) the bytes of the descriptor into `pData` of
// *pcbData bytes, which is cleared first; *pcbData receives the length. Returns 0, or
// -1 with 0x0D00 (NULL argument), 0x0100 (buffer smaller than the record) or 0x8100
// (the scrambling key cannot be made).
int VLIBCBdbDbtEncode(const DBT* pDbt, void* pData, size_t* pcbData);

#endif  // VEMO_CORE_BDB_H_
