// vemoctl flash: the flash of the appliance as the update sees it, and the way back to
// the flash that a kept backup holds.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "commands.h"
#include "core/error.h"
#include "json_text.h"
#include "platform/path.h"
#include "updater/flash_backup.h"
#include "updater/flash_report.h"

namespace vemo::vemoctl {
namespace {

// The word printed for one partition's restore outcome; any value other than the two named here,
// whatever it means, is printed as FAILED.
const char* OutcomeText(int outcome) {
  switch (outcome) {
    case BACKUP_RESTORED:
      return "restored";
    case BACKUP_UNCHANGED:
      return "unchanged";
    default:
      return "FAILED";
  }
}

// The report as JSON: its lines, and whether it flagged a mismatch.
int ShowJson() {
  char* text = nullptr;
  size_t size = 0;
  // The report goes to a memory stream rather than stdout so that it can be split into lines for
  // the JSON array; `text` and `size` are only valid once the stream is closed.
  std::FILE* report = open_memstream(&text, &size);
  if (report == nullptr) {
    return Failure("the flash report cannot be made: out of memory");
  }
  bool flagged = false;
  // The status is 1 both when the report cannot be made and when it flags a mismatch, and the
  // "mismatch" field is taken from this status, so a flash directory that cannot be read also
  // shows as "mismatch": true.
  const int status = updater::ShowFlash(report, &flagged) != 0 || flagged ? 1 : 0;
  const bool closed = std::fclose(report) == 0;
  // The bytes are copied and freed before `closed` is checked, so the buffer is released on either
  // path.
  const std::string all(text != nullptr ? std::string(text, size) : std::string());
  std::free(text);
  if (!closed) {
    return Failure("the flash report cannot be made: out of memory");
  }
  std::vector<std::string> lines;
  // Each newline ends a line, and a trailing newline adds no empty line: "a\nb\n" gives ["a",
  // "b"], and "a\nb" gives the same, because the last find returns npos and substr takes the rest.
  for (size_t start = 0; start < all.size();) {
    const size_t end = all.find('\n', start);
    lines.push_back(JsonString(all.substr(start, end - start)));
    start = end == std::string::npos ? all.size() : end + 1;
  }
  std::printf(
      "%s\n",
      JsonObject().Add("mismatch", status != 0).AddJson("lines", JsonArray(lines)).Text().c_str());
  return status;
}

}  // namespace

int FlashShowCommand(const Invocation& invocation) {
  if (invocation.Has("--json")) {
    return ShowJson();
  }
  bool flagged = false;
  return updater::ShowFlash(stdout, &flagged) != 0 || flagged ? 1 : 0;
}

int FlashRestoreCommand(const Invocation& invocation) {
  const std::string& patch_dir = invocation.operands[0];
  const platform::Path resolved = platform::Path::Appliance(patch_dir);
  // An empty resolved path marks a directory that lies outside the root.
  if (resolved.empty()) {
    return Failure("the patch directory " + patch_dir + " lies outside the root");
  }
  updater::InstallFlashTables();
  const std::string directory = resolved.Child("b@ckup").str();
  auto manifest = std::make_unique<BackupManifest>();
  if (UPDTReadBackupManifest(directory.c_str(), manifest.get()) != 0) {
    // errno is saved first, because the library's error lookup and the message building that
    // follow could change it.
    const int error = errno;
    switch (VLIBCErrorCode()) {
      case VLIBC_ERR_NO_SUCH_FILE:
        return LibraryFailure("no backup manifest in " + directory, "", error);
      case VLIBC_ERR_FORMAT:
        return LibraryFailure("the backup manifest in " + directory + " does not check out",
                              "it does not describe this appliance's flash");
      case VLIBC_ERR_IO:
        return LibraryFailure("the backup in " + directory + " is damaged",
                              "a backup file does not match its manifest line");
      default:
        return LibraryFailure("reading the backup in " + directory, "", error);
    }
  }
  // Sized for every slot, but only the first manifest->count entries are printed.
  int outcomes[kBackupPartitionSlots];
  const int result = UPDTRestoreBackup(directory.c_str(), manifest.get(), outcomes);
  for (int i = 0; i < manifest->count; ++i) {
    const BackupPartition& p = manifest->partitions[i];
    std::printf("%-15s %-9s %s\n", p.name, p.device, OutcomeText(outcomes[i]));
  }
  // The per-partition lines above are printed before this check, so a failed restore still shows
  // which partitions were restored and which FAILED.
  if (result != 0) {
    return LibraryFailure("restoring the flash from " + directory,
                          "a partition does not match its backup after writing");
  }
  std::printf("The flash matches the backup %s.\n", directory.c_str());
  return 0;
}

}  // namespace vemo::vemoctl
