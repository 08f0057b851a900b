/*
 * Reads every section of a sectioned file in one pass, in file order. Each section becomes a name
 * and a hash of its key/value entries. A header line opens a new section. A non-header line
 * starting with '[' closes the current section. Other lines inside a section are split by
 * VLIBCStrSepPair and stored in the last section's hash. Any failure records an error code where
 * shown and returns false, leaving the sections read so far in the vector.
 */
#include "store/store_sections.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/section.h"
#include "core/str.h"
#include "platform/env.h"
#include "platform/handles.h"

namespace vemo::schedule {
namespace {

constexpr char kSource[] = "store_sections";
constexpr int kHashPool = 4096;

// getline's buffer, freed at scope exit.
struct LineBuffer {
  char* data = nullptr;
  size_t capacity = 0;
  ~LineBuffer() { std::free(data); }
};

// The name of a header line: its trimmed text between the first '[' and the last ']'.
std::string HeaderName(std::string header) {
  header.resize(static_cast<size_t>(VLIBCStrTrimSpace(header.data(), nullptr)));
  const size_t open = header.find('[');
  const size_t close = header.rfind(']');
  return open != std::string::npos && close != std::string::npos && close > open
             ? header.substr(open + 1, close - open - 1)
             : std::string();
}

}  // namespace

bool ReadStoreSections(const char* path, std::vector<StoreSection>* sections) {
  platform::UniqueFile in(std::fopen(platform::Env::Current()->Resolve(path).c_str(), "re"));
  struct stat st;
  // A directory can be opened with fopen but cannot be read as lines, so it is rejected as
  // unopenable.
  if (!in || fstat(fileno(in.get()), &st) != 0 || S_ISDIR(st.st_mode)) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return false;
  }
  // One pair list is reused for every line and emptied after each entry is stored.
  core::SzList pair(VLIBCSzListAlloc(512));
  if (!pair) {
    return false;
  }
  LineBuffer buffer;
  ssize_t length;
  bool in_section = false;
  // Reading stops at end of file or on a read error, and ferror below tells the two apart.
  while ((length = getline(&buffer.data, &buffer.capacity, in.get())) > 0) {
    // strnlen cuts the line at an embedded NUL.
    const std::string line(buffer.data, strnlen(buffer.data, static_cast<size_t>(length)));
    if (VLIBCFileIsSectionLine(buffer.data, static_cast<int>(length)) == 1) {
      sections->push_back({HeaderName(line), core::SzHash(VLIBCSzHashAlloc(kHashPool))});
      if (!sections->back().entries) {
        return false;
      }
      in_section = true;
      continue;
    }
    // The lines after a non-header '[' line are dropped until the next header.
    if (line[0] == '[') {
      in_section = false;
    }
    // Lines before the first header are skipped, which also ensures sections->back() exists below.
    // Lines that do not split into a pair are skipped too.
    if (!in_section || VLIBCStrSepPair(line.c_str(), pair.ref()) < 0) {
      continue;
    }
    const int stored =
        VLIBCSzHashSetValue(sections->back().entries.ref(), VLIBCSzListGet(pair.get(), 0),
                            VLIBCSzListGet(pair.get(), 1));
    // The pair is emptied before the result is checked, so it is clean for the next line.
    VLIBCSzListRemoveAll(pair.get());
    if (stored < 0) {
      return false;
    }
  }
  if (std::ferror(in.get())) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    return false;
  }
  return true;
}

// For example, "42" and " 42" give 42, while "", "4x" and out-of-range numbers give false.
bool SectionId(const std::string& name, long* id) {
  if (name.empty()) {
    return false;
  }
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(name.c_str(), &end, 10);
  if (*end != '\0' || errno != 0) {
    return false;
  }
  *id = value;
  return true;
}

}  // namespace vemo::schedule
