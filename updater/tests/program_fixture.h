// A simulated appliance for the black-box tests of the updater program: the flash of a
// standard or junior model, an installed system, a data volume with the patch
// directory holding the program (a link to the built binary) and the patch files, and
// the driver tests' stand-ins for "/sbin/sfdisk", "/bin/mount" and "/bin/umount"
// beneath the root. The progress file is a FIFO held open by the fixture, so that every
// record a run writes can be read back in order.
#ifndef VEMO_UPDATER_TESTS_PROGRAM_FIXTURE_H_
#define VEMO_UPDATER_TESTS_PROGRAM_FIXTURE_H_

#include <map>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "flash_fixture.h"
#include "platform/handles.h"

namespace vemo::testing {

class ProgramTest : public FlashTest {
 protected:
  // Makes the appliance: flash of `layout`, model key `unique`, installed release 4.0
  // build 3000 (an installed system: "/initrd" exists), the volume "/volume1" with
  // plenty of room, and the patch directory with the program, a VERSION of release 4.1
  // build 3202 and new "zImage" and "rd.bin" images.
  void MakeAppliance(const std::vector<FlashPartition>& layout = StandardLayout(),
                     const std::string& unique = "VS-100");
  // Adds "key=value" lines to ".sim.conf", before the earlier ones (the first
  // definition of a key counts).
  void Simulate(const std::string& lines) const;
  // Writes a file of the patch directory.
  void WritePatchFile(const std::string& name, const std::string& contents) const;
  // A system archive: `text` compressed with xz.
  static std::string Compressed(const std::string& text);

  // Runs the program from the patch directory (or, with `program`, as given).
  RunResult RunUpdater(const std::vector<std::string>& args, const std::string& program = "");
  // The progress records written since MakeAppliance, each up to its second ':'.
  std::vector<std::string> ProgressRecords();
  // The update log without time stamps.
  std::string UpdateLog() const;
  // The mount stand-ins' notes.
  std::string Commands() const { return root_.Read("/commands.log"); }

  std::string program_;  // the program's path in the patch directory
  std::string zimage_;   // the new images
  std::string rdbin_;

 private:
  platform::UniqueFd progress_;
  std::string progress_bytes_;
};

}  // namespace vemo::testing

#endif  // VEMO_UPDATER_TESTS_PROGRAM_FIXTURE_H_
