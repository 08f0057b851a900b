// Test support of the service library: a root with the settings the registry reads,
// and stand-ins of the appliance's programs that record how they were run.
#ifndef VEMO_SERVICE_TESTS_STAND_INS_H_
#define VEMO_SERVICE_TESTS_STAND_INS_H_

#include <string>

#include "test_root.h"

namespace vemo::service::testing {

// The appliance path of the record the stand-ins append to.
constexpr char kRecord[] = "/record";

// Writes an executable stand-in at `path` that appends "<base name> <arguments>" to the
// record, then runs `body` (shell).
inline void RecordingStandIn(const vemo::testing::TempRoot& root, const std::string& path,
                             const std::string& body = "") {
  root.Write(path, "#!/bin/sh\necho \"${0##*/} $*\" >> '" + root.Host(kRecord) + "'\n" + body,
             0755);
}

// A root with "/tmp" (for the lock files) and the settings of a standard appliance: the
// admin ports, no extra web ports, an FTP server without a passive range.
inline void PrepareRoot(const vemo::testing::TempRoot& root, const std::string& extra = "") {
  root.MakeDir("/tmp");
  root.Write("/etc/vemoinfo.conf",
             "admin_port=\"5000\"\nsecure_admin_port=\"5001\"\naddport=\"no\"\n"
             "runWebDav=\"no\"\nrunWebDavHTTPS=\"no\"\n" +
                 extra);
  root.Write("/etc.defaults/vemoinfo.conf", "maxservices=\"128\"\n");
}

}  // namespace vemo::service::testing

#endif  // VEMO_SERVICE_TESTS_STAND_INS_H_
