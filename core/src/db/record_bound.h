// Checks of the records the B-tree library hands back. The library trusts the lengths
// stored in its pages, so a damaged length gives a record that reaches past the page
// the library read into its buffer, and copying it would show whatever memory lies
// beyond. No record is longer than the file that holds it, and a key and value held in
// a leaf page are no longer than that page leaves room for.
#ifndef VEMO_CORE_DB_RECORD_BOUND_H_
#define VEMO_CORE_DB_RECORD_BOUND_H_

#include "core/bdb.h"

namespace vemo::core {

// False, after logging and recording 0xB200, when a record from `db` is longer than
// its database file (the file is damaged). Records up to the largest page size are
// taken as they are, without looking at the file.
bool RecordFitsFile(const char* source, int line, DB* db, const DBT& record);

// False, after logging and recording 0xB200, when a key and value that the library
// handed back one right after the other in memory are longer than one entry of the
// file's page size can be (the file is damaged). A leaf entry holds its key's bytes
// and then its value's, and the library hands both back where they lie in the page; a
// key or value stored on overflow pages comes back in a buffer of its own, and such a
// pair is not looked at here.
bool EntryFitsPage(const char* source, int line, DB* db, const DBT& key, const DBT& value);

}  // namespace vemo::core

#endif  // VEMO_CORE_DB_RECORD_BOUND_H_
