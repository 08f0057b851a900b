// Reading a whole sectioned file in one pass: every section with its entries, in file
// order, as the single-section readers of section.h see them. For a reader that wants
// all sections (the task store's listing), this reads the file once instead of once per
// section.
#ifndef VEMO_CORE_SECTION_READER_H_
#define VEMO_CORE_SECTION_READER_H_

#include <string>
#include <vector>

#include "core/container_handle.h"

namespace vemo::core {

struct Section {
  std::string name;  // the header's trimmed text between its first '[' and last ']'
  SzHash entries;
};

// Appends every section of the appliance file `path` to `sections`, a section named
// twice once per header. false after recording 0x0900 (it cannot be read, or is a
// directory), 0x0A00 or 0x0200; the sections read so far are then kept.
bool ReadSections(const char* path, std::vector<Section>* sections);

}  // namespace vemo::core

#endif  // VEMO_CORE_SECTION_READER_H_
