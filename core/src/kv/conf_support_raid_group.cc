/*
 * One probe for "supportraidgroup" is built on the first call and kept; each call returns its
 * Answer.
 */
#include "core/key_value.h"
#include "kv/support_probe.h"

int VLIBCConfSupportRaidGroup(void) {
  static vemo::core::SupportProbe probe("supportraidgroup");
  return probe.Answer();
}
