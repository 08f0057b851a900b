/*
 * One probe for "supportraid" is built on the first call and kept; each call returns its Answer.
 */
#include "core/key_value.h"
#include "kv/support_probe.h"

int VLIBCConfSupportRaid(void) {
  static vemo::core::SupportProbe probe("supportraid");
  return probe.Answer();
}
