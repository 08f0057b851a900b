// Reading a whole sectioned file in one pass: every section with its entries, in file
// order, as the single-section readers of section.h see them. For a reader that wants
// all sections (the task store's listing), this reads the file once instead of once per
// section.
#ifndef VEMO_CORE_SECTION_READER_H_
#define VEMO_CORE_SECTION_READER_H_

#include <functional>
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

// Receives each section with its entries, once they are read; may take the entries over
// (the next section then gets a new hash, else the same one emptied). false stops the
// reading.
using SectionVisitor = std::function<bool(std::string name, SzHash* entries)>;

// Reads the file as ReadSections does, handing over one section at a time, so that a
// reader that converts sections one by one holds only one. false when `visit` returned
// false, or after recording the codes of ReadSections (the section being read is still
// handed over).
bool ForEachSection(const char* path, const SectionVisitor& visit);

}  // namespace vemo::core

#endif  // VEMO_CORE_SECTION_READER_H_
