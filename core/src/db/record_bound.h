// A check of the records the B-tree library hands back. The library trusts the lengths
// stored in its pages, so a damaged page can give a record that reaches far past the
// library's buffer. No record is longer than the file that holds it.
#ifndef VEMO_CORE_DB_RECORD_BOUND_H_
#define VEMO_CORE_DB_RECORD_BOUND_H_

#include "core/bdb.h"

namespace vemo::core {

// False, after logging and recording 0xB200, when a record from `db` is longer than
// its database file (the file is damaged). Records up to the largest page size are
// taken as they are, without looking at the file.
bool RecordFitsFile(const char* source, int line, DB* db, const DBT& record);

}  // namespace vemo::core

#endif  // VEMO_CORE_DB_RECORD_BOUND_H_
