#include <unistd.h>

#include <cstdio>

#include "core/log.h"
#include "driver/flow/run_settings.h"
#include "platform/env.h"
#include "updater/exit_codes.h"
#include "updater/migration.h"
#include "updater/status_files.h"
#include "updater/updater.h"

namespace {

constexpr char kSource[] = "updater";

// Copies an option's argument into its buffer, cut to fit.
template <size_t N>
void SetText(char (&buffer)[N], const char* szValue) {
  std::snprintf(buffer, N, "%s", szValue);
}

}  // namespace

int UPDTMain(int argc, char** argv) {
  if (!vemo::platform::RootUsable("updater")) {
    return kExitNoRoot;
  }
  vemo::Log(LOG_ERR, "%s:%d Start of the updater...", kSource, __LINE__);
  UPDTSetProgress('A', 0);
  UPDTTrimLog();
  UPDTWriteLog("Start of the update...");

  RunSettings settings;
  for (int option; (option = getopt(argc, argv, "hgxv:r:c:p:d:")) != -1;) {
    switch (option) {
      case 'h':
        UPDTPrintUsage();
        return kExitSucceeded;
      case 'g':
        settings.fGroupUpdate = true;
        break;
      case 'x':
        settings.fDecompress = true;
        break;
      case 'v':
        SetText(settings.szVolume, optarg);
        break;
      case 'r':
        settings.fFlashOnly = true;
        SetText(settings.szVolume, optarg);
        break;
      case 'c':
        settings.fConfigRun = true;
        SetText(settings.szEvent, optarg);
        break;
      case 'p':
        SetText(settings.szVersionFile, optarg);
        break;
      case 'd':
        settings.fDiskCheck = true;
        SetText(settings.szVolume, optarg);
        break;
      default:
        vemo::Log(LOG_ERR, "%s:%d updater: invalid option [%c]", kSource, __LINE__, option);
        return kExitBadCommandLine;
    }
  }
  const std::string initrd = vemo::platform::Env::Current()->Resolve("/initrd");
  settings.fNetworkInstall = access(initrd.c_str(), F_OK) != 0;

  if (settings.fDiskCheck) {
    return UPDTDiskCheckFlow(settings);
  }
  if (settings.fConfigRun) {
    return UPDTUpdateConfig(settings.szVersionFile, settings.szEvent, 1);
  }
  return UPDTUpdateFlow(settings, argc > 0 ? argv[0] : "");
}
