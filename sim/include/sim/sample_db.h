// A sample key-value database file for trying the inspection tool's database commands
// on a simulated appliance, written through the core library's database functions in
// the format of the appliance's own programs (Berkeley DB 1.85).
#ifndef VEMO_SIM_SAMPLE_DB_H_
#define VEMO_SIM_SAMPLE_DB_H_

#include <string>

namespace vemo::sim {

// Writes the sample database at the appliance path `path` of the process's (simulated)
// root, replacing a file that is there and creating its directory: settings keys with
// their terminating NUL ("hostname", "timezone", ...), the configuration sync time, and
// the recorded modification time of "/etc/vemoinfo.conf" when that file exists.
// Returns the number of records written. Throws std::invalid_argument for a path that
// is not an absolute appliance path or names a directory, and std::runtime_error (with
// the reason and the error code) when the file cannot be written.
int WriteSampleDatabase(const std::string& path);

}  // namespace vemo::sim

#endif  // VEMO_SIM_SAMPLE_DB_H_
