// Edits the simulation settings of a root ("<root>/.sim.conf", key=value lines): the
// faults of the simulated devices and kernel calls, and the free space of a path. The
// simulated root must be the process's environment (its "/.sim.conf").
#ifndef VEMO_SIM_SIM_CONF_H_
#define VEMO_SIM_SIM_CONF_H_

#include <string>

namespace vemo::sim {

// Sets "fault.OP.DEVICE=CALLS": the listed calls (from 1, e.g. "1,2") of OP (info,
// unlock, erase, resize, fis, open, write, corrupt) on DEVICE (e.g. "mtd2") fail.
// Throws std::invalid_argument for another operation, a device name that is none or
// names a device the root's model lacks, or a call list that is not numbers from 1.
void SetDeviceFault(const std::string& op, const std::string& device, const std::string& calls);

// Sets "fault.reserve" or "fault.release" (OP) to an errno name such as "EBUSY" (or
// its number). Throws std::invalid_argument for another OP or an unknown errno name.
void SetCallFault(const std::string& op, const std::string& error);

// Sets "free.PATH=BYTES" (an absolute appliance path; bytes a multiple of 4096).
void SetFreeSpace(const std::string& path, const std::string& bytes);

// Removes every fault setting; returns how many were removed.
int ClearFaults();

}  // namespace vemo::sim

#endif  // VEMO_SIM_SIM_CONF_H_
