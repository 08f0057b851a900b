// Reading the whole task store in one pass: every section of a sectioned file with its
// entries, in file order, as the section readers of the core library see them (a header
// line names a section; up to the next line starting with '[', each line with a key
// before its first '=' is an entry, key and value trimmed). Listing the store reads the
// file once instead of once per section.
#ifndef VEMO_SCHEDULE_STORE_STORE_SECTIONS_H_
#define VEMO_SCHEDULE_STORE_STORE_SECTIONS_H_

#include <string>
#include <vector>

#include "core/container_handle.h"

namespace vemo::schedule {

struct StoreSection {
  std::string name;
  core::SzHash entries;  // null when the section's entries could not be stored
};

// The sections of the appliance file `path`. false after recording 0x0900 (it cannot be
// read, or is a directory), 0x0A00 or 0x0200.
bool ReadStoreSections(const char* path, std::vector<StoreSection>* sections);

// The ID a section name stands for; false for a name that is not a decimal number.
bool SectionId(const std::string& name, long* id);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_STORE_STORE_SECTIONS_H_
