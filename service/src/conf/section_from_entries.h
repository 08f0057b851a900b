// Turning the entries of one service section, however they were read, into a section
// record: the one conversion behind reading a single section and reading a whole file.
#ifndef VEMO_SERVICE_CONF_SECTION_FROM_ENTRIES_H_
#define VEMO_SERVICE_CONF_SECTION_FROM_ENTRIES_H_

#include "core/sz_hash.h"
#include "service/service_conf.h"

namespace vemo::service {

// Puts a record made from the entries of section `name` of `file` (named in messages) at
// the head of *list: 1; 0 with 0x2000 when the section has no entries; -1 when a
// required key is missing or a port text is bad (logged) or memory runs out.
int SectionFromEntries(const char* file, const char* name, const VEMO_SZ_HASH* entries,
                       VEMO_SERVICE_CONF_SECTION** list);

}  // namespace vemo::service

#endif  // VEMO_SERVICE_CONF_SECTION_FROM_ENTRIES_H_
