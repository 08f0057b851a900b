/*
 * Replaces the power schedule file with a new list for one kind while keeping the stored list of
 * the other kind. Under the file's lock, it reads the other kind through VEMOAutoPowerConfGet and
 * builds the whole text in memory. The power-on section always comes first, then the power-off
 * section, each entry on its own line as a decimal packed number. The content is then swapped in
 * with one call. The result is the number of entries written in both sections, or -1.
 */
#include <string>
#include <vector>

#include "core/error.h"
#include "core/file_replace.h"
#include "core/lock_file.h"
#include "power/power_entry_text.h"
#include "schedule/power.h"

namespace {
constexpr char kSource[] = "auto_power_conf_set";

// Appends the section of `kind`: its header, then one packed entry a line.
void AppendSection(std::string* text, int kind, const VEMOPowerEntry* entries, int count) {
  *text += '[' + std::string(vemo::schedule::PowerSectionName(kind)) + "]\n";
  // Each entry becomes one decimal number. For example, enabled 1, mask 0x01, hour 7 and minute 30
  // pack to (1<<24)|(1<<16)|(7<<8)|30 = 16844574.
  for (int i = 0; i < count; ++i) {
    *text += std::to_string(static_cast<int>(vemo::schedule::PackPowerEntry(entries[i]))) + '\n';
  }
}
}  // namespace

int VEMOAutoPowerConfSet(int kind, int count, const VEMOPowerEntry* pEntries) {
  // A null list is accepted only with count 0, which writes that kind's section with no entries.
  if (count < 0 || count > VEMO_POWER_ENTRY_MAX || (count > 0 && pEntries == nullptr)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // The lock is held until return, so it covers both the read of the other section and the
  // rewrite.
  vemo::core::StoreLock lock(VEMO_POWER_SCHED_CONF);
  if (!lock.ok()) {
    return -1;
  }
  // Any kind other than VEMO_POWER_ON is treated as the off kind.
  const int other_kind = kind == VEMO_POWER_ON ? VEMO_POWER_OFF : VEMO_POWER_ON;
  std::vector<VEMOPowerEntry> other(VEMO_POWER_ENTRY_MAX);
  int other_count = VEMOAutoPowerConfGet(other_kind, VEMO_POWER_ENTRY_MAX, other.data());
  // If the other kind cannot be read, that section is rewritten empty rather than failing.
  if (other_count < 0) {
    other_count = 0;
  }
  // These four lines swap the lists so that the on section comes first whichever kind is set.
  const VEMOPowerEntry* on = kind == VEMO_POWER_ON ? pEntries : other.data();
  const int on_count = kind == VEMO_POWER_ON ? count : other_count;
  const VEMOPowerEntry* off = kind == VEMO_POWER_ON ? other.data() : pEntries;
  const int off_count = kind == VEMO_POWER_ON ? other_count : count;
  std::string text;
  AppendSection(&text, VEMO_POWER_ON, on, on_count);
  AppendSection(&text, VEMO_POWER_OFF, off, off_count);
  const bool written = VLIBCFileReplaceContent(VEMO_POWER_SCHED_CONF, text.data(),
                                               static_cast<int>(text.size())) == 0;
  return written ? on_count + off_count : -1;
}
