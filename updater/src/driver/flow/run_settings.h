// The settings of one run of the updater, from its command line and the start of the
// run, and the flows that use them.
#ifndef VEMO_UPDATER_RUN_SETTINGS_H_
#define VEMO_UPDATER_RUN_SETTINGS_H_

struct RunSettings {
  char szVolume[32] = "/volume1";  // -v, -r and -d: the last of them wins
  char szVersionFile[128] = "";    // -p
  char szEvent[64] = "";           // -c
  bool fGroupUpdate = false;       // -g
  bool fDecompress = false;        // -x
  bool fFlashOnly = false;         // -r
  bool fDiskCheck = false;         // -d
  bool fConfigRun = false;         // -c
  bool fNetworkInstall = false;    // "/initrd" cannot be accessed: the installation environment
};

// The update flow for the program started as `szProgram`: returns 0 or its error code.
int UPDTUpdateFlow(const RunSettings& settings, const char* szProgram);

// The disk check flow: the patch's VERSION in the directory given to -d against the
// system on the disk. 0, -1 outside the installation environment, 5 or a version code.
int UPDTDiskCheckFlow(const RunSettings& settings);

// Prints the banner and the usage lines to standard output.
void UPDTPrintUsage(void);

#endif  // VEMO_UPDATER_RUN_SETTINGS_H_
