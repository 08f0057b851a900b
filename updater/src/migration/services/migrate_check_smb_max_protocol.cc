/*
 * Both files are always processed, since both calls run before either result is checked.
 */
#include "migration/services/service_steps.h"

int MigrateCheckSmbMaxProtocol(void) {
  const int defaults = RemoveSmbMaxProtocol("/usr/vemo/etc.defaults/smb.conf");
  const int user = RemoveSmbMaxProtocol("/usr/vemo/etc/smb.conf");
  return defaults < 0 || user < 0 ? -1 : 0;
}
