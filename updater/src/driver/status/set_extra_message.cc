#include "core/key_value.h"
#include "driver/status/failure_cause.h"
#include "updater/status_files.h"

int UPDTSetExtraMessage(const char* szText) {
  // The sentence for the user is also the cause the updater names on stderr.
  vemo::updater::NoteFailureCause(szText);
  return VLIBCFileSetKeyValue("/tmp/update.message", "extramsg", szText, "%s=\"%s\"\n");
}
