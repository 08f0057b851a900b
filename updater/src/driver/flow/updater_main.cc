/*
 * Starts a run. It checks root, writes the first progress record and log line, parses the options
 * into RunSettings, detects the installation environment and then dispatches to one flow. The disk
 * check takes precedence over the configuration run, which takes precedence over the update. An
 * option value too long for its buffer stops parsing and ends the run with the bad command line
 * code.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "driver/flow/fixed_buffer.h"
#include "driver/flow/run_settings.h"
#include "platform/env.h"
#include "platform/files.h"
#include "updater/exit_codes.h"
#include "updater/migration.h"
#include "updater/status_files.h"
#include "updater/updater.h"

namespace {

constexpr char kSource[] = "updater";

// Copies an option's value into its buffer. A value that does not fit is refused whole,
// as a bad command line: logged with its errno, named on stderr; false then.
template <size_t N>
bool SetText(int option, char (&buffer)[N], const char* szValue) {
  // On refusal CopyWhole leaves the buffer unchanged, but the run ends anyway.
  if (vemo::updater::CopyWhole(buffer, szValue)) {
    return true;
  }
  // errno is saved first because Log and fprintf may change it.
  const int error = errno;
  vemo::Log(LOG_ERR, "%s:%d updater: value of option [%c] too long, errno = %d, %s", kSource,
            __LINE__, option, error, std::strerror(error));
  // N - 1 is the longest value accepted, for example 31 bytes for the 32-byte volume.
  std::fprintf(stderr, "updater: -%c %s: %s (at most %zu bytes)\n", option, szValue,
               std::strerror(error), N - 1);
  return false;
}

}  // namespace

int UPDTMain(int argc, char** argv) {
  if (!vemo::platform::RootUsable("updater")) {
    return kExitNoRoot;
  }
  vemo::Log(LOG_ERR, "%s:%d Start of the updater...", kSource, __LINE__);
  // Written before any option is read, so even a run refused for its command line leaves a
  // progress record.
  UPDTSetProgress('A', 0);
  UPDTTrimLog();
  UPDTWriteLog("Start of the update...");

  RunSettings settings;
  bool fits = true;
  // fits is tested before getopt is called again, so parsing stops at the first value that did not
  // fit.
  for (int option = 0; fits && (option = getopt(argc, argv, "hgxv:r:c:p:d:")) != -1;) {
    switch (option) {
      case 'h':
        UPDTPrintUsage();
        // -h prints the usage and succeeds, ignoring the rest of the command line.
        return kExitSucceeded;
      case 'g':
        settings.fGroupUpdate = true;
        break;
      case 'x':
        settings.fDecompress = true;
        break;
      // -v, -r and -d all write szVolume, so the last one given wins.
      case 'v':
        fits = SetText(option, settings.szVolume, optarg);
        break;
      case 'r':
        settings.fFlashOnly = true;
        fits = SetText(option, settings.szVolume, optarg);
        break;
      case 'c':
        settings.fConfigRun = true;
        fits = SetText(option, settings.szEvent, optarg);
        break;
      case 'p':
        fits = SetText(option, settings.szVersionFile, optarg);
        break;
      case 'd':
        settings.fDiskCheck = true;
        fits = SetText(option, settings.szVolume, optarg);
        break;
      // getopt returns '?' for an unknown option or a missing argument, and that is the character
      // logged.
      default:
        vemo::Log(LOG_ERR, "%s:%d updater: invalid option [%c]", kSource, __LINE__, option);
        return kExitBadCommandLine;
    }
  }
  if (!fits) {
    return kExitBadCommandLine;
  }
  struct stat st;
  // Without /initrd the process runs in the installation environment; the flows read this flag.
  settings.fNetworkInstall =
      vemo::platform::StatFile(vemo::platform::Path::Appliance("/initrd"), &st) != 0;

  if (settings.fDiskCheck) {
    return UPDTDiskCheckFlow(settings);
  }
  if (settings.fConfigRun) {
    return UPDTUpdateConfig(settings.szVersionFile, settings.szEvent, 1);
  }
  // The update flow finds the patch directory from argv[0]; an empty name has no slash and so
  // leads to "<volume>/upd@te".
  return UPDTUpdateFlow(settings, argc > 0 ? argv[0] : "");
}
