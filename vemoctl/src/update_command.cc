// vemoctl update status: how the last update ended, read from the files the updater
// leaves for the web interface (the progress record, the message file, the update log)
// and from the patch directory (its version and a kept flash backup), with what to do
// next.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands.h"
#include "core/appliance_file.h"
#include "core/file_status.h"
#include "core/key_value.h"
#include "core/line_reader.h"
#include "json_text.h"
#include "platform/env.h"
#include "updater/flash_backup.h"
#include "updater/flash_report.h"
#include "updater/status_files.h"
#include "updater/update_error.h"
#include "updater/version.h"

namespace vemo::vemoctl {
namespace {

constexpr char kDefaultPatchDir[] = "/volume1/upd@te";

// The phase of a progress letter in words; "unknown" for a letter the updater does not
// write.
const char* PhaseName(char letter) {
  const char* name = UPDTProgressPhaseName(letter);
  return name[0] != '\0' ? name : "unknown";
}

// The content of an appliance file; "" when it cannot be read.
std::string ReadAppliance(const char* path) {
  std::string text;
  platform::File in = core::OpenForReading(path);
  char buffer[4096];
  for (size_t n = 0; in && (n = std::fread(buffer, 1, sizeof buffer, in.Stream("r"))) > 0;) {
    text.append(buffer, n);
  }
  return text;
}

// The outcome of the last update run in the update log: its error code (0 for a
// success), or -1 when the log records none.
int LoggedOutcome() {
  platform::File log = core::OpenForReading("/var/log/vemoupdate.log");
  if (!log) {
    return -1;
  }
  int outcome = -1;
  core::LineReader lines(log.Stream("r"));
  for (std::string_view line; lines.Next(&line);) {
    const size_t failed = line.find("Failed to accomplish the update! (errno = ");
    if (line.find("Congratulation!! The update has been completed!!") != std::string_view::npos) {
      outcome = 0;
    } else if (failed != std::string_view::npos) {
      outcome = std::atoi(line.data() + failed + 42);
    }
  }
  return outcome;
}

std::string VersionText(int major, int minor, int build) {
  return std::to_string(major) + "." + std::to_string(minor) + "-" + std::to_string(build);
}

struct Status {
  std::string state;  // "running", "succeeded", "failed" or "none"
  char phase = 0;     // the progress record's letter, 0 when there is none
  int progress = 0;   // its value
  int code = 0;       // the error code of a failed run
  std::string message;
  std::string installed;
  std::string patch;
  std::string backup;  // the kept backup directory, "" when there is none
  bool backup_complete = false;
  int differing = -1;  // partitions that differ from a complete backup
  std::string next;
};

void ReadProgress(Status* status) {
  const std::string record = ReadAppliance("/tmp/update.progress");
  char letter = 0;
  int value = 0;
  if (std::sscanf(record.c_str(), "%c:%d:", &letter, &value) != 2) {
    status->state = "none";
    return;
  }
  status->phase = letter;
  status->progress = value;
  // Every run of the updater (a boot's configuration run too) begins with "A:0": the
  // update log then tells how the last update ended.
  const int logged = letter == 'A' && value == 0 ? LoggedOutcome() : -1;
  if (value < 0) {
    status->state = "failed";
    status->code = -value;
  } else if (letter == 'R') {
    status->state = "succeeded";
  } else if (logged >= 0) {
    status->phase = 0;
    status->state = logged == 0 ? "succeeded" : "failed";
    status->code = logged;
  } else {
    status->state = "running";
  }
}

void ReadBackup(const std::string& patch_dir, Status* status) {
  const std::string directory = platform::Path::Appliance(patch_dir).Child("b@ckup").str();
  if (VLIBCFileExist((patch_dir + "/b@ckup/manifest").c_str()) != 1) {
    // a backup cut short has no manifest
    const bool any = VLIBCFileExist((patch_dir + "/b@ckup/mtd_RedBoot").c_str()) == 1;
    status->backup = any ? directory : "";
    return;
  }
  status->backup = directory;
  updater::InstallFlashTables();
  auto manifest = std::make_unique<BackupManifest>();
  if (UPDTReadBackupManifest(directory.c_str(), manifest.get()) == 0) {
    status->backup_complete = true;
    status->differing = UPDTCompareWithBackup(directory.c_str(), manifest.get());
  }
}

std::string NextStep(const Status& status, const std::string& patch_dir) {
  if (status.backup_complete && status.differing > 0 && status.state != "running") {
    return "restore the flash from the kept backup: vemoctl flash restore " + patch_dir +
           " (a rerun of the update restores it first too)";
  }
  if (status.state == "running") {
    return "wait for the update to end (vemosim watch follows it); if no updater runs, it "
           "was cut short: run it again";
  }
  if (status.state == "succeeded") {
    return "restart the appliance to boot the new system";
  }
  if (status.state == "failed") {
    const UpdateErrorInfo* info = UPDTUpdateErrorInfo(status.code);
    return info != nullptr ? info->advice : "read the updater's lines in syslog";
  }
  return "nothing: no update has run";
}

Status ReadStatus(const std::string& patch_dir) {
  Status status;
  ReadProgress(&status);
  char message[1024] = "";
  if (VLIBCFileGetKeyValue("/tmp/update.message", "extramsg", message, sizeof message, 0) > 0) {
    status.message = message;
  }
  SystemVersion system = {};
  int error = 0;
  if (UPDTGetSystemVersion("/", &system, &error) == 0) {
    status.installed = VersionText(system.major, system.minor, system.buildnumber);
  }
  PatchVersion patch = {};
  if (UPDTGetPatchVersion(patch_dir.c_str(), &patch, &error) == 0) {
    status.patch = VersionText(patch.major, patch.minor, patch.buildnumber);
  }
  ReadBackup(patch_dir, &status);
  status.next = NextStep(status, patch_dir);
  return status;
}

std::string Outcome(const Status& status) {
  if (status.state == "failed") {
    const UpdateErrorInfo* info = UPDTUpdateErrorInfo(status.code);
    return "failed" +
           (status.phase != 0
                ? std::string(" in phase ") + status.phase + " (" + PhaseName(status.phase) + ")"
                : std::string()) +
           " with code " + std::to_string(status.code) + ": " +
           (info != nullptr ? info->meaning : "unknown error");
  }
  if (status.state == "running") {
    return "running: phase " + std::string(1, status.phase) + " (" + PhaseName(status.phase) +
           "), " + std::to_string(status.progress) + "%";
  }
  return status.state;
}

std::string FlashText(const Status& status) {
  if (!status.backup_complete) {
    return "-";
  }
  return status.differing == 0
             ? "matches the backup"
             : "differs from the backup in " + std::to_string(status.differing) + " partitions";
}

}  // namespace

int UpdateStatusCommand(const Invocation& invocation) {
  const std::string patch_dir =
      invocation.Has("--patch") ? invocation.Value("--patch") : kDefaultPatchDir;
  const Status status = ReadStatus(patch_dir);
  const UpdateErrorInfo* info = UPDTUpdateErrorInfo(status.code);
  if (invocation.Has("--json")) {
    JsonObject object;
    object.Add("state", status.state).Add("outcome", Outcome(status));
    if (status.phase != 0) {
      object.Add("phase", std::string(1, status.phase))
          .Add("phase_name", PhaseName(status.phase))
          .Add("progress", status.progress);
    } else {
      object.AddJson("phase", "null").AddJson("phase_name", "null").AddJson("progress", "null");
    }
    if (status.state == "failed") {
      object.Add("code", status.code).Add("meaning", info != nullptr ? info->meaning : "");
    } else {
      object.AddJson("code", "null").AddJson("meaning", "null");
    }
    const auto text_or_null = [](const std::string& text) {
      return text.empty() ? std::string("null") : JsonString(text);
    };
    object.AddJson("message", text_or_null(status.message))
        .AddJson("installed", text_or_null(status.installed))
        .AddJson("patch", text_or_null(status.patch))
        .Add("patch_dir", patch_dir)
        .AddJson("backup", text_or_null(status.backup))
        .Add("backup_complete", status.backup_complete)
        .AddJson("flash_matches_backup",
                 status.backup_complete ? (status.differing == 0 ? "true" : "false") : "null")
        .Add("next", status.next);
    std::printf("%s\n", object.Text().c_str());
    return 0;
  }
  const std::vector<std::pair<const char*, std::string>> lines = {
      {"outcome", Outcome(status)},
      {"message", status.message.empty() ? "-" : status.message},
      {"installed", status.installed.empty() ? "-" : status.installed},
      {"patch", status.patch.empty() ? "- (no VERSION in " + patch_dir + ")" : status.patch},
      {"backup", status.backup.empty()    ? "none"
                 : status.backup_complete ? "kept in " + status.backup
                                          : "incomplete in " + status.backup},
      {"flash", FlashText(status)},
      {"next", status.next},
  };
  for (const auto& [key, value] : lines) {
    std::printf("%s\t%s\n", key, value.c_str());
  }
  return 0;
}

}  // namespace vemo::vemoctl
