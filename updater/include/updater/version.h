// The version records of a patch (its "VERSION" file) and of an installed system (its
// "/etc.defaults/VERSION" and the model key of "/etc.defaults/vemoinfo.conf"), and the
// upgrade gate that decides from them whether the patch may be installed.
//
// The combined version is major × 100 + (minor mod 100): release 4.0 is 400, 2.2 is
// 202. Sizes are the unpacked sizes of the patch's archives in KB. Error codes are those
// of the update's exit status: 6 and 8 for the installed system's
// record, 7 and 9 for the patch's, 10, 13 and 20 from the gate.
#ifndef VEMO_UPDATER_VERSION_H_
#define VEMO_UPDATER_VERSION_H_

#include <cstdint>

struct PatchVersion {
  char unique[33];  // model key
  int32_t major;
  int32_t minor;
  int32_t buildphase;
  int32_t buildnumber;
  int32_t version;  // combined
  int64_t extractsize;
  int64_t packageextractsize;
  int64_t indexdbextractsize;
};

struct SystemVersion {
  char unique[33];  // model key
  int32_t major;
  int32_t minor;
  int32_t version;  // combined
  int32_t buildnumber;
  int32_t buildphase;
};

// Reads "VERSION" in the directory `szDir` (an appliance path; a relative one is taken
// from the current directory) into `pVersion`. 0, or -1 with *pError 7 (not a readable
// non-empty regular file, a key missing, build 0 or version below 100) or 9 (no model
// key). NULL arguments: -1 without a code.
int UPDTGetPatchVersion(const char* szDir, PatchVersion* pVersion, int* pError);

// Reads the installed system beneath the root directory `szRoot` ("/" for the running
// system) into `pVersion`. 0, or -1 with *pError 8 (no model key) or 6 (a key missing,
// build 0 or version below 100). NULL arguments: -1 without a code.
int UPDTGetSystemVersion(const char* szRoot, SystemVersion* pVersion, int* pError);

// The upgrade gate: both majors above 1 (else 13); unless `fNetworkInstall`, the
// installed system at least release 2.2 and 4.0 (else 20, with the message for the
// user); the patch's build newer than the system's (or as new, with `fCheckMode`; else
// 10). On passing writes "Upgrade from version ... to version ..." to the update log
// and returns 0; else -1 with *pError. NULL arguments: -1 without a code.
int UPDTCheckUpgradable(const SystemVersion* pSystem, const PatchVersion* pPatch,
                        int fNetworkInstall, int fCheckMode, int* pError);

#endif  // VEMO_UPDATER_VERSION_H_
