#include "sim/patch_builder.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/env.h"
#include "platform/files.h"
#include "updater/patch_info.h"

namespace vemo::sim {
namespace {

namespace fs = std::filesystem;
using platform::ShellQuote;

// Runs a shell line on the host; throws when it does not exit with 0.
void Run(const std::string& command) {
  int status = platform::Env::Current()->System(command);
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("command failed: " + command);
  }
}

// Size in KB (rounded up) of a file, or of the files beneath a directory.
long long KiloBytes(const fs::path& path) {
  uintmax_t bytes = 0;
  if (fs::is_directory(path)) {
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
      if (entry.is_regular_file()) {
        bytes += entry.file_size();
      }
    }
  } else {
    bytes = fs::file_size(path);
  }
  return static_cast<long long>((bytes + 1023) / 1024);
}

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

void BuildPatch(const PatchSpec& spec) {
  const fs::path dir = spec.directory;
  if (fs::exists(dir / "VERSION")) {
    throw std::invalid_argument(spec.directory + " already holds a patch");
  }
  const std::vector<std::string> known = ImageFileNames(spec.model);
  for (const auto& [name, source] : spec.images) {
    if (std::find(known.begin(), known.end(), name) == known.end()) {
      throw std::invalid_argument("no flash partition of this model takes an image named \"" +
                                  name + "\"");
    }
    struct stat st;
    if (platform::StatFile(platform::Path::Host(source), &st) != 0) {
      throw std::invalid_argument("no image file " + source);
    }
    if (!S_ISREG(st.st_mode)) {
      throw std::invalid_argument("the image " + source + " is not a regular file");
    }
  }
  fs::create_directories(dir);
  for (const auto& [name, source] : spec.images) {
    fs::copy_file(source, dir / name, fs::copy_options::overwrite_existing);
  }
  if (!spec.updater.empty()) {
    fs::copy_file(spec.updater, dir / "updater", fs::copy_options::overwrite_existing);
    fs::permissions(dir / "updater", fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
  }

  const std::string unique = spec.model == Model::kJunior ? kJuniorUnique : kStandardUnique;
  const std::string version = std::to_string(spec.major) + "." + std::to_string(spec.minor) + "-" +
                              std::to_string(spec.build);

  // The system archive: the new system's version records, as a tar stream compressed
  // with xz (the update unpacks it with "xz -cd").
  const fs::path work = dir / ".build";
  fs::remove_all(work);
  WriteFile((work / "system/etc.defaults/VERSION").string(),
            Quoted("majorversion", std::to_string(spec.major)) +
                Quoted("minorversion", std::to_string(spec.minor)) + Quoted("buildphase", "1") +
                Quoted("buildnumber", std::to_string(spec.build)));
  WriteFile((work / "system/etc.defaults/vemoinfo.conf").string(),
            Quoted("unique", unique) + Quoted("supportraid", "no"));
  const fs::path tar = work / "hda1.tar";
  Run("tar -cf " + ShellQuote(tar.string()) + " -C " + ShellQuote((work / "system").string()) +
      " .");
  const long long extract = KiloBytes(tar);
  Run("xz -c " + ShellQuote(tar.string()) + " > " + ShellQuote((dir / "hda1.tgz").string()));

  // The packages, moved to the volume as they are.
  WriteFile((dir / ("packages/base-" + version + ".pkg")).string(),
            "package base " + version + "\n");
  const long long packages = KiloBytes(dir / "packages");

  // The index database archive.
  WriteFile((work / "indexdb/index.db").string(), std::string(4096, '\0'));
  Run("tar -czf " + ShellQuote((dir / "indexdb.tgz").string()) + " -C " +
      ShellQuote(work.string()) + " indexdb");
  const long long indexdb = KiloBytes(work / "indexdb");
  fs::remove_all(work);

  WriteFile((dir / "VERSION").string(),
            Quoted("unique", unique) + Quoted("majorversion", std::to_string(spec.major)) +
                Quoted("minorversion", std::to_string(spec.minor)) + Quoted("buildphase", "1") +
                Quoted("buildnumber", std::to_string(spec.build)) +
                Quoted("extractsize", std::to_string(extract)) +
                Quoted("packageextractsize", std::to_string(packages)) +
                Quoted("indexdbextractsize", std::to_string(indexdb)));
}

}  // namespace vemo::sim
