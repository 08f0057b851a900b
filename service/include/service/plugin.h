// Service plug-in scripts: executables that add-on packages and system components drop
// into "/usr/libexec/EVENT" and "/usr/local/libexec/EVENT" to hook into a configuration
// change. Each script states the interface version it speaks when run with
// "--sdk-mod-ver"; the compatible ones run once with "--pre" before and once with
// "--post" after the change, seeing PATH and the handle's arguments as their only
// environment variables.
//
// Every function of this module leaves the error code as it was on entry; failures are
// reported by the result and in syslog.
#ifndef VEMO_SERVICE_PLUGIN_H_
#define VEMO_SERVICE_PLUGIN_H_

#include "core/sz_hash.h"
#include "core/sz_list.h"

// Kinds of VEMOPluginAction.
#define VEMO_PLUGIN_ACTION_PRE 4
#define VEMO_PLUGIN_ACTION_POST 5

struct VEMO_PLUGIN_HANDLE {
  int fInit;               // set by VEMOPluginInit, cleared by VEMOPluginExit
  VEMO_SZ_LIST* pScripts;  // appliance paths of the accepted scripts, in run order
  VEMO_SZ_HASH* pArgs;     // environment variables handed to the scripts
};

// Fills `pHandle` with the scripts of `szEvent` that speak the interface version of
// `szModule` ("share", "user", "service", "net", "group", "task_scheduler", "dirsvs"):
// first those of the system directory, then the local one, each in name order. Missing
// directories hold no scripts. Returns 0, or -1 (unknown module, a directory that cannot
// be listed, no memory; the handle is then left cleared).
int VEMOPluginInit(const char* szModule, const char* szEvent, VEMO_PLUGIN_HANDLE* pHandle);

// Stores the argument `szName` with `szValue` (or `value` as "%d"). Returns 0, or -1
// when the handle is not initialised, the name is empty or memory runs out.
int VEMOPluginSetArg(VEMO_PLUGIN_HANDLE* pHandle, const char* szName, const char* szValue);
int VEMOPluginSetArgInt(VEMO_PLUGIN_HANDLE* pHandle, const char* szName, int value);

// Runs the scripts, in a child process, with "--pre" (kind VEMO_PLUGIN_ACTION_PRE) or
// "--post" (VEMO_PLUGIN_ACTION_POST), each for at most 2 seconds. A script that fails or
// is stopped is logged and the next one runs. Returns 0 (also for a handle that is not
// initialised), or -1 for an unknown kind or when the child cannot run.
int VEMOPluginAction(int kind, VEMO_PLUGIN_HANDLE* pHandle);

// Frees the handle's lists and clears it. Returns 0, or -1 for NULL.
int VEMOPluginExit(VEMO_PLUGIN_HANDLE* pHandle);

#endif  // VEMO_SERVICE_PLUGIN_H_
