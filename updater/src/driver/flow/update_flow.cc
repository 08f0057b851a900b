// The update flow: pre-check, flash backup, write and verify, staging of the patch
// archives, rollback on failure, clean-up and the final report.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/file_status.h"
#include "core/log.h"
#include "core/proc.h"
#include "driver/flow/fixed_buffer.h"
#include "driver/flow/flash_backup_keeper.h"
#include "driver/flow/flash_driver_buffer.h"
#include "driver/flow/run_settings.h"
#include "driver/status/failure_cause.h"
#include "driver/status/flash_progress_records.h"
#include "flash/backup_directory.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/working_directory.h"
#include "updater/exit_codes.h"
#include "updater/flash_write.h"
#include "updater/migration.h"
#include "updater/mtd.h"
#include "updater/patch_info.h"
#include "updater/precheck.h"
#include "updater/staging.h"
#include "updater/status_files.h"
#include "updater/updater.h"
#include "updater/version.h"

namespace {

constexpr char kSource[] = "updater";
constexpr char kBootLoaderScript[] = "uboot_do_upd.sh";

// What one update run carries from step to step.
struct UpdateRun {
  explicit UpdateRun(const RunSettings& run_settings) : settings(run_settings) {}

  const RunSettings& settings;
  char phase = 'A';
  PatchVersion patch = {};
  std::unique_ptr<FisEntry[]> records;
  int count = 0;

  void Progress(char letter, int value) {
    phase = letter;
    UPDTSetProgress(letter, value);
  }
};

// Chooses the flash layout of the model.
void ProbeModel() {
  const bool junior = VEMOIsJuniorModel() == 1;
  UPDTInstallFlashLayout(junior);
  vemo::Log(LOG_ERR, "%s:%d This is %sjunior, gszDevMtdPartition=[%s]", kSource, __LINE__,
            junior ? "" : "not ", gszDevMtdPartition);
}

// Enters the patch directory: the program's own directory, or "<volume>/upd@te" for a
// program started by bare name. Sets the patch directory to the absolute current
// directory. 0 or 3.
int EnterPatchDirectory(const RunSettings& settings, const char* szProgram) {
  std::string directory;
  if (const char* slash = std::strrchr(szProgram, '/'); slash == nullptr) {
    directory = vemo::platform::Path::Appliance(std::string(settings.szVolume) + "/upd@te").str();
  } else if (slash == szProgram) {
    directory = "/";
  } else {
    directory.assign(szProgram, slash);
  }
  std::string entered;
  if (vemo::updater::FitsBuffer(directory, sizeof gszPatchDirectory) &&
      vemo::platform::ChangeDirectory(vemo::platform::Path::Host(directory)) == 0 &&
      vemo::platform::CurrentDirectory(&entered) == 0 &&
      vemo::updater::CopyWhole(gszPatchDirectory, entered)) {
    return kExitSucceeded;
  }
  const int error = errno;
  vemo::Log(LOG_ERR, "%s:%d fail to chdir, errno = %d, %s", kSource, __LINE__, error,
            std::strerror(error));
  vemo::updater::NoteFailureCause(directory + ": " + std::strerror(error));
  return kExitNoPatchDirectory;
}

// Runs the patch's boot loader script when it has one; only a script that cannot be
// started fails. 0 or 19.
int RunBootLoaderScript() {
  if (!VLIBCFileExist(kBootLoaderScript)) {
    vemo::Log(LOG_ERR, "%s:%d %s(%d):No %s, skip bootloader update", kSource, __LINE__,
              "VEMORedBootUpdCheckAndApply", __LINE__, kBootLoaderScript);
    return kExitSucceeded;
  }
  vemo::platform::Env* env = vemo::platform::Env::Current();
  const std::string command = vemo::platform::ShellQuote(env->Program("/bin/sh")) + " " +
                              vemo::platform::ShellQuote(kBootLoaderScript);
  if (env->System(command) == -1) {
    vemo::Log(LOG_ERR, "%s:%d %s(%d):Execute %s Error", kSource, __LINE__,
              "VEMORedBootUpdCheckAndApply", __LINE__, command.c_str());
    vemo::Log(LOG_ERR, "%s:%d fail to check if the uboot update is needed", kSource, __LINE__);
    return kExitBootLoaderScriptFailed;
  }
  return kExitSucceeded;
}

// Whether the volume of the staging is an absolute path without ".." naming an
// existing directory (logged when not).
bool VolumeUsable(const char* szVolume) {
  const std::string volume = szVolume;
  const std::string padded = volume + "/";
  if (volume.empty() || volume[0] != '/' || padded.find("/../") != std::string::npos ||
      !vemo::platform::IsDirectory(vemo::platform::Path::Appliance(volume))) {
    vemo::Log(LOG_ERR, "%s:%d bad volume path [%s]", kSource, __LINE__, szVolume);
    vemo::updater::NoteFailureCause("the volume [" + volume +
                                    "] is not an absolute path without \"..\" to an existing "
                                    "directory");
    return false;
  }
  return true;
}

// Reads the flash directory into the run. 0, 16 or 18.
int ReadFlashDirectory(UpdateRun& run) {
  int bytes = 0;
  if (VEMOMTDGetPartitionInfo(gszDevMtdPartition, nullptr, 0, &bytes) < 0) {
    vemo::Log(LOG_ERR, "%s:%d fail to get partition info", kSource, __LINE__);
    return kExitFlashDirectoryUnreadable;
  }
  const size_t slots = static_cast<size_t>(bytes) / sizeof(FisEntry);
  run.records.reset(new (std::nothrow) FisEntry[slots > 0 ? slots : 1]);
  if (!run.records) {
    vemo::Log(LOG_ERR, "%s:%d malloc fail, errno = %d, %s", kSource, __LINE__, ENOMEM,
              std::strerror(ENOMEM));
    return kExitNoMemory;
  }
  run.count = VEMOMTDGetPartitionInfo(gszDevMtdPartition, run.records.get(), bytes, &bytes);
  if (run.count < 0) {
    vemo::Log(LOG_ERR, "%s:%d fail to get partition info", kSource, __LINE__);
    return kExitFlashDirectoryUnreadable;
  }
  vemo::Log(LOG_ERR, "%s:%d number of partitions = [%d]", kSource, __LINE__, run.count);
  for (int i = 0; i < run.count; ++i) {
    const FisEntry& record = run.records[i];
    vemo::Log(LOG_ERR, "%s:%d [%.16s]  0x%08lX  0x%08lX  0x%08lX\n", kSource, __LINE__, record.name,
              static_cast<unsigned long>(FisFlashBase(record)),
              static_cast<unsigned long>(FisSize(record)),
              static_cast<unsigned long>(FisDataLength(record)));
  }
  return kExitSucceeded;
}

// From entering the patch directory to the backup of the flash: nothing on the flash
// changes here. 0 or the error code.
int Prepare(UpdateRun& run, const char* szProgram) {
  const RunSettings& settings = run.settings;
  if (const int code = EnterPatchDirectory(settings, szProgram); code != 0) {
    return code;
  }
  run.Progress('A', 10);
  if (!settings.fGroupUpdate && !settings.fFlashOnly) {
    if (!VolumeUsable(settings.szVolume)) {
      return kExitStagingFailed;
    }
    if (const int code = CheckPackageSize(settings.fNetworkInstall, &run.patch); code != 0) {
      vemo::Log(LOG_ERR, "%s:%d fail to analyze, error = %d, %s", kSource, __LINE__, code,
                std::strerror(errno));
      return code;
    }
    run.Progress('A', 100);
  }
  if (const int code = vemo::updater::FlashDriverBuffer(true); code != 0) {
    return code;
  }
  run.Progress('P', 0);
  if (const int code = vemo::updater::RestoreInterruptedUpdate(); code != 0) {
    return code;
  }
  if (const int code = RunBootLoaderScript(); code != 0) {
    return code;
  }
  if (const int code = ReadFlashDirectory(run); code != 0) {
    return code;
  }
  run.Progress('P', 10);
  if (UPDTInitPatchInfo(run.records.get(), run.count) != 0) {
    vemo::Log(LOG_ERR, "%s:%d fail to initialize patch info ", kSource, __LINE__);
    return kExitPlanFailed;
  }
  run.Progress('P', 20);
  if (settings.fGroupUpdate) {
    return 0;
  }
  vemo::updater::FlashProgressRecords progress;
  if (UPDTBackupOldPartition(run.records.get(), run.count, &progress) != 0) {
    vemo::Log(LOG_ERR, "%s:%d fail to backup old patch info ", kSource, __LINE__);
    return kExitBackupFailed;
  }
  return kExitSucceeded;
}

// Writes and verifies the planned partitions, with a progress record after every block.
bool WriteFlash(const UpdateRun& run) {
  vemo::updater::FlashProgressRecords progress;
  return UPDTDoPatch(run.records.get(), run.count, &progress) == 0;
}

// Writes the flash, stages the archives and migrates the configuration. 0, 20 or 26.
int PatchAndStage(UpdateRun& run) {
  const RunSettings& settings = run.settings;
  run.Progress('P', 60);
  if (!WriteFlash(run)) {
    vemo::Log(LOG_ERR, "%s:%d fail to patch new binaries!!", kSource, __LINE__);
    return kExitFlashWriteFailed;
  }
  run.Progress('P', 100);
  run.Progress('C', 0);
  if (!settings.fGroupUpdate && !settings.fFlashOnly) {
    if (UPDTStagePatch(gszPatchDirectory, settings.szVolume, &run.patch,
                       settings.fDecompress ? 1 : 0) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Fail to move/extract hda1 and packages!!", kSource, __LINE__);
      return kExitStagingFailed;
    }
    UPDTBackupSystemImage();
  }
  if (!settings.fNetworkInstall) {
    UPDTUpdateConfig("/etc.defaults/VERSION", "all", 0);
  }
  run.Progress('C', 100);
  run.Progress('R', 0);
  vemo::Log(LOG_ERR, "%s:%d Congratulation!! The update has been completed!!", kSource, __LINE__);
  UPDTWriteLog("Congratulation!! The update has been completed!!");
  return kExitSucceeded;
}

// Removes the backup of the flash from the patch directory, its manifest first: a
// removal cut short never leaves a backup that looks complete.
void RemoveBackup() {
  const std::string directory = BackupDirectory();
  vemo::platform::RemoveFile(vemo::platform::Path::Host(BackupManifestFile(directory)));
  if (const int result = VLIBCExec("/bin/rm", "-rf", directory.c_str(), nullptr, nullptr);
      result != 0) {
    vemo::Log(LOG_ERR, "%s:%d fail to remove %s [%d]", kSource, __LINE__, directory.c_str(),
              result);
  }
}

// Runs the flow from the patch directory on; the run's error code.
int Update(UpdateRun& run, const char* szProgram) {
  if (const int code = Prepare(run, szProgram); code != 0) {
    return code;
  }
  const int code = PatchAndStage(run);
  // The backup goes only after a success or a rollback verified against it.
  if (code != 0 && !run.settings.fGroupUpdate &&
      !vemo::updater::RollBackVerified(run.records.get(), run.count)) {
    vemo::updater::KeepBackup();
    return code;
  }
  RemoveBackup();
  return code;
}

}  // namespace

int UPDTUpdateFlow(const RunSettings& settings, const char* szProgram) {
  ProbeModel();
  UpdateRun run(settings);
  int code = kExitSucceeded;
  const vemo::platform::SavedDirectory saved;
  if (!saved.saved()) {
    const int error = errno;
    vemo::Log(LOG_ERR, "%s:%d fail to open current directory. errno=%d, %s", kSource, __LINE__,
              error, std::strerror(error));
    code = kExitNoStartDirectory;
  } else {
    code = Update(run, szProgram);
    if (const int released = vemo::updater::FlashDriverBuffer(false); released != 0) {
      code = released;
    }
    run.records.reset();
    if (saved.Return() != 0) {
      code = kExitStartDirectoryLost;
    }
  }
  if (code != 0) {
    char szMessage[64];
    std::snprintf(szMessage, sizeof szMessage, "Failed to accomplish the update! (errno = %d)",
                  code);
    vemo::Log(LOG_ERR, "%s:%d %s", kSource, __LINE__, szMessage);
    UPDTWriteLog(szMessage);
    vemo::updater::ReportFailure(code);
  }
  UPDTSetProgress(run.phase, -code);
  return code;
}
