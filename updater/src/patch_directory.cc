// The patch directory of the run.
#include "updater/flash_write.h"

char gszPatchDirectory[256] = {};
