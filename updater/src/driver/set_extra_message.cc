/*
 * Stores szText under the key extramsg in /tmp/update.message, as extramsg="text".
 */
#include "core/key_value.h"
#include "updater/status_files.h"

int UPDTSetExtraMessage(const char* szText) {
  return VLIBCFileSetKeyValue("/tmp/update.message", "extramsg", szText, "%s=\"%s\"\n");
}
