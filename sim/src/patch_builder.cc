/*
 * Builds a patch directory on the host from a PatchSpec. It first checks that the directory holds
 * no patch yet and that every image name belongs to the model's partition table. It then copies
 * the images and the optional updater, packs generated version records with tar and xz, adds a
 * package stub and a zeroed index database, and writes VERSION last with the unpacked sizes in KB.
 * ParseVersion fills the spec's version numbers from "major.minor.build" text.
 */
#include "sim/patch_builder.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "file_tree.h"
#include "platform/env.h"
#include "platform/files.h"
#include "sim/flash_layout.h"
#include "updater/patch_info.h"

namespace vemo::sim {
namespace {

namespace fs = std::filesystem;
using platform::ShellQuote;

// Runs a shell line on the host; throws when it does not exit with 0.
void Run(const std::string& command) {
  // A status of -1 means the shell could not be run, and a child ended by a signal fails
  // WIFEXITED, so both count as failure just like a nonzero exit.
  int status = platform::Env::Current()->System(command);
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("command failed: " + command);
  }
}

// The size of the file `path` in bytes; throws when it has none.
uintmax_t FileSize(const platform::Path& path) {
  struct stat st;
  if (platform::StatFile(path, &st) != 0) {
    throw std::runtime_error("cannot read the size of " + path.str() + ": " + std::strerror(errno));
  }
  return static_cast<uintmax_t>(st.st_size);
}

// Size in KB (rounded up) of a file, or of the files beneath a directory.
long long KiloBytes(const fs::path& path) {
  // Bytes are summed over every file ForEachRegularFile visits before rounding, so three 100-byte
  // files give 1 KB, not 3; a single 1025-byte file gives (1025 + 1023) / 1024 = 2.
  const platform::Path resolved = platform::Path::Host(path.string());
  uintmax_t bytes = 0;
  if (platform::IsDirectory(resolved)) {
    ForEachRegularFile(resolved, [&](const platform::Path& file) { bytes += FileSize(file); });
  } else {
    bytes = FileSize(resolved);
  }
  return static_cast<long long>((bytes + 1023) / 1024);
}

// Copies the host file `source` to `target` (replaced when it exists) with `mode`.
void CopyFile(const std::string& source, const fs::path& target, unsigned mode) {
  std::string contents;
  if (platform::ReadFile(platform::Path::Host(source), &contents) != 0) {
    throw std::runtime_error("cannot read " + source + ": " + std::strerror(errno));
  }
  WriteFile(target.string(), contents, mode);
}

// Formats one record line, e.g. Quoted("buildphase", "1") gives buildphase="1" followed by a
// newline; the value is inserted as given.
std::string Quoted(const std::string& key, const std::string& value) {
  return key + "=\"" + value + "\"\n";
}

}  // namespace

bool ParseVersion(const std::string& text, PatchSpec* spec) {
  int parts[3];
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    size_t end = i < 2 ? text.find('.', at) : text.size();
    std::string part = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (end == std::string::npos || part.empty() || part.size() > 6 ||
        part.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    parts[i] = std::atoi(part.c_str());
    at = end + 1;
  }
  spec->major = parts[0];
  spec->minor = parts[1];
  spec->build = parts[2];
  return true;
}

// Any model other than kJunior gets the standard table's names, in table order.
std::vector<std::string> ImageFileNames(Model model) {
  std::vector<std::string> names;
  if (model == Model::kJunior) {
    for (const PatchInfo& entry : kJuniorPatchInfo) {
      names.emplace_back(entry.file);
    }
  } else {
    for (const PatchInfo& entry : kStandardPatchInfo) {
      names.emplace_back(entry.file);
    }
  }
  return names;
}

// Every check runs before anything is created, so a rejected spec changes nothing on disk. Because
// VERSION is written last, a build that throws midway leaves no VERSION, and the same directory
// can be built into again with its copies replaced.
void BuildPatch(const PatchSpec& spec) {
  const fs::path dir = spec.directory;
  struct stat st;
  if (platform::StatFile(platform::Path::Host((dir / "VERSION").string()), &st) == 0) {
    throw std::invalid_argument(spec.directory + " already holds a patch");
  }
  const std::vector<std::string> known = ImageFileNames(spec.model);
  for (const auto& [name, source] : spec.images) {
    if (std::find(known.begin(), known.end(), name) == known.end()) {
      throw std::invalid_argument("no flash partition of this model takes an image named \"" +
                                  name + "\"");
    }
    if (platform::StatFile(platform::Path::Host(source), &st) != 0) {
      throw std::invalid_argument("no image file " + source);
    }
    if (!S_ISREG(st.st_mode)) {
      throw std::invalid_argument("the image " + source + " is not a regular file");
    }
  }
  if (platform::MakeDirectories(platform::Path::Host(spec.directory)) != 0) {
    throw std::runtime_error("cannot make " + spec.directory + ": " + std::strerror(errno));
  }
  for (const auto& [name, source] : spec.images) {
    CopyFile(source, dir / name, 0644);
  }
  if (!spec.updater.empty()) {
    CopyFile(spec.updater, dir / "updater", 0755);
  }

  const std::string unique = spec.model == Model::kJunior ? kJuniorUnique : kStandardUnique;
  const std::string version = std::to_string(spec.major) + "." + std::to_string(spec.minor) + "-" +
                              std::to_string(spec.build);

  // The system archive: the new system's version records, as a tar stream compressed
  // with xz (the update unpacks it with "xz -cd").
  const fs::path work = dir / ".build";
  // Clears a .build left by an earlier run, so the archives hold only what this run writes.
  platform::RemoveTree(platform::Path::Host(work.string()));
  WriteFile((work / "system/etc.defaults/VERSION").string(),
            Quoted("majorversion", std::to_string(spec.major)) +
                Quoted("minorversion", std::to_string(spec.minor)) + Quoted("buildphase", "1") +
                Quoted("buildnumber", std::to_string(spec.build)));
  WriteFile((work / "system/etc.defaults/vemoinfo.conf").string(),
            Quoted("unique", unique) + Quoted("supportraid", "no"));
  const fs::path tar = work / "hda1.tar";
  // With -C and ".", paths are stored relative to the system tree, e.g. ./etc.defaults/VERSION.
  Run("tar -cf " + ShellQuote(tar.string()) + " -C " + ShellQuote((work / "system").string()) +
      " .");
  // Measured on the tar before xz, so extractsize is the size of the tar stream, not of hda1.tgz.
  const long long extract = KiloBytes(tar);
  Run("xz -c " + ShellQuote(tar.string()) + " > " + ShellQuote((dir / "hda1.tgz").string()));

  // The packages, moved to the volume as they are.
  WriteFile((dir / ("packages/base-" + version + ".pkg")).string(),
            "package base " + version + "\n");
  // Counts every file under packages, including any that were there before this build.
  const long long packages = KiloBytes(dir / "packages");

  // The index database archive.
  WriteFile((work / "indexdb/index.db").string(), std::string(4096, '\0'));
  Run("tar -czf " + ShellQuote((dir / "indexdb.tgz").string()) + " -C " +
      ShellQuote(work.string()) + " indexdb");
  // Must run before the removal below; the 4096 zero bytes give 4 KB.
  const long long indexdb = KiloBytes(work / "indexdb");
  platform::RemoveTree(platform::Path::Host(work.string()));

  WriteFile((dir / "VERSION").string(),
            Quoted("unique", unique) + Quoted("majorversion", std::to_string(spec.major)) +
                Quoted("minorversion", std::to_string(spec.minor)) + Quoted("buildphase", "1") +
                Quoted("buildnumber", std::to_string(spec.build)) +
                Quoted("extractsize", std::to_string(extract)) +
                Quoted("packageextractsize", std::to_string(packages)) +
                Quoted("indexdbextractsize", std::to_string(indexdb)));
}

}  // namespace vemo::sim
