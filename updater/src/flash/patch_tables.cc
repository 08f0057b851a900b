// The initial patch tables, the patch table and the flash geometry of the plan.
#include "updater/patch_info.h"

// The junior layout has six entries. Each pairs a partition name with a second name, which differs
// from it only for RedBoot and rd.gz. Every numeric field starts at zero.
const PatchInfo kJuniorPatchInfo[6] = {
    {"RedBoot", "RedBoot.msys", 0, 0, 0, 0, 0, 0},
    {"zImage", "zImage", 0, 0, 0, 0, 0, 0},
    {"rd.gz", "rd.bin", 0, 0, 0, 0, 0, 0},
    {"vendor", "vendor", 0, 0, 0, 0, 0, 0},
    {"RedBoot Config", "RedBoot Config", 0, 0, 0, 0, 0, 0},
    {"FIS Directory", "FIS Directory", 0, 0, 0, 0, 0, 0},
};

// The standard layout adds AllLib.tgz and vemocfg to the junior entries, for eight in all.
const PatchInfo kStandardPatchInfo[8] = {
    {"RedBoot", "RedBoot.msys", 0, 0, 0, 0, 0, 0},
    {"zImage", "zImage", 0, 0, 0, 0, 0, 0},
    {"rd.gz", "rd.bin", 0, 0, 0, 0, 0, 0},
    {"AllLib.tgz", "AllLib.tgz", 0, 0, 0, 0, 0, 0},
    {"vendor", "vendor", 0, 0, 0, 0, 0, 0},
    {"vemocfg", "vemocfg", 0, 0, 0, 0, 0, 0},
    {"RedBoot Config", "RedBoot Config", 0, 0, 0, 0, 0, 0},
    {"FIS Directory", "FIS Directory", 0, 0, 0, 0, 0, 0},
};

// UPDTInstallFlashLayout fills this table. A slot with a null partition ends it for the loops that
// walk it.
PatchInfo gPatchInfo[kPatchTableSlots] = {};
uint32_t gEraseBlockSize = 0;
uint32_t gFlashSize = 0;
