// The bookkeeping records of a database: 4-byte integers in the byte order of the
// machine that wrote the file, under fixed keys, and the source-file sync times under a key made
// from the path.
//
// Times are kept in 4 bytes, the format of the appliance's 32-bit time_t that every
// reader of these files expects. From 19 January 2038 on, a time's low 32 bits are
// stored and read back as a negative number (a date in 1901); the change test compares
// the times modulo 2^32, so it keeps working until the two times lie 68 years apart.
#ifndef VEMO_CORE_DB_BOOKKEEPING_RECORD_H_
#define VEMO_CORE_DB_BOOKKEEPING_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "core/bdb.h"

namespace vemo::core {

// Reads the record's value as a 4-byte integer (VLIBCBdbInt32Decode). Returns 0, or -1 with the
// codes of VLIBCBdbGet or 0x0A00 (the value is not 4 bytes long).
int GetInt32Record(VEMO_BDB* pDb, const void* pKey, size_t cbKey, int32_t* pValue);

// The key of a source file's sync time, with its NUL; -1 with 0x0100 when the path is
// longer than 239 bytes (the key would exceed 256 bytes), else 0.
int FileSyncTimeKey(const char* source, const char* szFileName, std::string* key);

// The modification time of a source file (an appliance path, links followed); false
// when it cannot be examined or has no links left.
bool SourceModificationTime(const char* szFileName, time_t* mtime);

// A time as the 4-byte records hold it: its low 32 bits.
inline int32_t StoredTime(time_t time) {
  return static_cast<int32_t>(static_cast<uint32_t>(time));
}

}  // namespace vemo::core

#endif  // VEMO_CORE_DB_BOOKKEEPING_RECORD_H_
