/*
 * Reads a sectioned file once and hands each section's name and entries, in the order read, to a
 * visitor; ReadSections collects them into a vector. One hash is reused: after each visit it is
 * emptied, or a new one is allocated when none is left. A visitor that returns false stops the
 * read with false.
 */
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/appliance_file.h"
#include "core/error.h"
#include "core/line_reader.h"
#include "core/section.h"
#include "core/section_reader.h"
#include "kv/config_file.h"
#include "platform/file.h"
#include "section/section_scan.h"

namespace vemo::core {
namespace {
constexpr char kSource[] = "read_sections";
constexpr int kHashPool = 4096;
}  // namespace

bool ForEachSection(const char* path, const SectionVisitor& visit) {
  platform::File in = OpenForReading(path);
  if (!in) {
    return false;
  }
  SzList pair(VLIBCSzListAlloc(512));
  if (!pair) {
    return false;
  }
  std::string name;
  std::optional<SzHash> entries;
  bool pending = false;  // a section is read and not yet visited
  // Hands the pending section to `visit`, then readies an empty hash for the next one.
  const auto deliver = [&]() {
    if (pending && !visit(std::move(name), &*entries)) {
      return false;
    }
    pending = false;
    // The hash that is still held is emptied for the next section; otherwise a new one is made.
    if (entries && *entries) {
      return VLIBCSzHashRemoveAll(entries->get()) == 0;
    }
    entries.emplace(VLIBCSzHashAlloc(kHashPool));
    return static_cast<bool>(*entries);
  };
  LineReader lines(in.Stream("r"));
  std::string_view line;
  bool in_section = false;  // entries count up to the next line starting with '['
  while (lines.Next(&line)) {
    if (VLIBCFileIsSectionLine(line.data(), static_cast<int>(line.size())) == 1) {
      if (!deliver()) {
        return false;
      }
      name = HeaderName(line);
      pending = in_section = true;
    } else if (line[0] == '[') {
      in_section = false;
    } else if (in_section && StorePair(line, pair.ref(), entries->ref()) < 0) {
      // The section read so far is still handed over before the failure is returned.
      deliver();
      return false;
    }
  }
  const bool read = !lines.failed();
  if (!read) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
  }
  // The last section is visited even after a read failure, but the result is then false.
  return pending ? visit(std::move(name), &*entries) && read : read;
}

bool ReadSections(const char* path, std::vector<Section>* sections) {
  return ForEachSection(path, [sections](std::string name, SzHash* entries) {
    sections->push_back({std::move(name), std::move(*entries)});
    return true;
  });
}

}  // namespace vemo::core
