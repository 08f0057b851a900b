// The configuration migration engine: at the boot events after an upgrade, the build
// number of the system installed before the upgrade decides which rows of two fixed
// step tables run. Each step rewrites configuration files so that a configuration
// written by an older build works with the new one. Nothing records which steps have
// run: the build gate and the steps' own checks keep repeated runs harmless.
//
// Messages go to syslog at LOG_ERR as "updater:<line> ...".
#ifndef VEMO_UPDATER_MIGRATION_H_
#define VEMO_UPDATER_MIGRATION_H_

#include <cstdint>

// The boot events at which the appliance runs the configuration flow; BOOT_EVENT_ALL
// matches every row.
enum BootEvent : int32_t {
  BOOT_EVENT_BEFORE_NETWORK_START = 1,
  BOOT_EVENT_BEFORE_SPACE_ASSEMBLE = 2,
  BOOT_EVENT_BEFORE_SCEMD_START = 3,
  BOOT_EVENT_BEFORE_SERVICE_START = 4,
  BOOT_EVENT_ALL = 5,
};

// One row of a step table. A table ends with the row whose step is null.
struct MigrationStep {
  // 0: a check run at every matching event; otherwise the newest installed build whose
  // configuration still needs the step.
  uint32_t build;
  // The step: 0 on success, negative on failure.
  int (*step)(void);
  BootEvent event;
};

// The main table (always walked) and the flagged table (walked on request).
extern const MigrationStep kMainMigrationSteps[];
extern const MigrationStep kFlaggedMigrationSteps[];
// The tables the engine walks: the two above, unless a test put its own in place.
extern const MigrationStep* gpMainMigrationSteps;
extern const MigrationStep* gpFlaggedMigrationSteps;

// Reads "buildnumber" of the version file `szVersionFile` (an appliance path) and runs
// the rows of the main table, and with `fFlagged` those of the flagged table, due at the
// event named `szEvent` ("before_network_start", "before_space_assemble",
// "before_scemd_start", "before_service_start" or "all"; case matters). 0, or -1 for
// bad arguments, an unknown event, a missing or zero build number, or a failed step.
int UPDTUpdateConfig(const char* szVersionFile, const char* szEvent, int fFlagged);

// Walks the main table, then with `fFlagged` the flagged table, running each row due for
// the installed build and the event; a failing step does not stop the walk. 0, or -1
// when a step failed.
int UPDTRunSteps(int build, int event, int fFlagged);

// Runs the row when its event matches and, for a versioned row, when the installed
// build is not newer than the row's (both unsigned). 0 when the row did not run or its
// step succeeded; -1 for a NULL row or a failed step.
int UPDTRunStep(const MigrationStep* pStep, int build, int event);

#endif  // VEMO_UPDATER_MIGRATION_H_
