/*
 * Runs each row of the main table, and of the flagged table when fFlagged is set, until a null
 * step. A failing row yields -1, but the later rows still run.
 */
#include "updater/migration.h"

namespace {

int RunTable(const MigrationStep* pTable, int build, int event) {
  int result = 0;
  for (const MigrationStep* row = pTable; row->step != nullptr; ++row) {
    if (UPDTRunStep(row, build, event) < 0) {
      result = -1;
    }
  }
  return result;
}

}  // namespace

int UPDTRunSteps(int build, int event, int fFlagged) {
  int result = RunTable(gpMainMigrationSteps, build, event);
  if (fFlagged && RunTable(gpFlaggedMigrationSteps, build, event) < 0) {
    result = -1;
  }
  return result;
}
