// Black-box tests of "vemoctl update status" after the ways an update can end: none run,
// a success, a failure in each phase, a kept backup, an update still running.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "appliance_fixture.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;

// Adds helpers that read the update status as a user would, once as text and once as JSON, on top
// of ApplianceTest's appliance.
class UpdateStatusTest : public ApplianceTest {
 protected:
  // The status as text, checked to be "key<TAB>value" lines.
  std::string Status() {
    // Every call also checks for exit status 0 and an empty stderr, so a status that succeeds but
    // warns still fails the test.
    const RunResult status = Vemoctl({"update", "status"});
    EXPECT_EQ(status.exit_status, 0) << status.err;
    EXPECT_EQ(status.err, "");
    return status.out;
  }

  // The fields `keys` of the status as JSON, read back by Python's JSON parser: one per
  // line as Python prints them (None for null).
  std::string JsonFields(const std::vector<std::string>& keys) {
    const RunResult status = Vemoctl({"update", "status", "--json"});
    EXPECT_EQ(status.exit_status, 0) << status.err;
    std::string fields;
    for (const std::string& key : keys) {
      // For keys {"state", "phase"} this builds data['state'], data['phase'], which the line below
      // wraps into a tuple.
      fields += (fields.empty() ? "" : ", ") + ("data['" + key + "']");
    }
    // The trailing comma keeps a single key a tuple. str prints null as None and booleans as True
    // or False, one field per line.
    return ParsedJson(root_, status.out, "'\\n'.join(str(field) for field in (" + fields + ",))");
  }
};

TEST_F(UpdateStatusTest, NoUpdateYet) {
  EXPECT_EQ(Status(),
            "outcome\tnone\nmessage\t-\ninstalled\t4.1-2000\n"
            "patch\t- (no VERSION in /volume1/upd@te)\nbackup\tnone\nflash\t-\n"
            "next\tnothing: no update has run\n");
  // Before any update has run, every field but state is null.
  EXPECT_EQ(JsonFields({"state", "phase", "code", "patch", "backup"}),
            "none\nNone\nNone\nNone\nNone\n");
}

TEST_F(UpdateStatusTest, AfterASuccess) {
  BuildResizingPatch();
  ASSERT_EQ(RunUpdater().exit_status, 0);
  const std::string kSucceeded =
      "outcome\tsucceeded\nmessage\t-\ninstalled\t4.1-2000\npatch\t4.2-2100\nbackup\tnone\n"
      "flash\t-\nnext\trestart the appliance to boot the new system\n";
  EXPECT_EQ(Status(), kSucceeded);
  EXPECT_EQ(JsonFields({"state", "phase", "progress", "code", "installed", "patch",
                        "backup_complete", "flash_matches_backup"}),
            "succeeded\nR\n0\nNone\n4.1-2000\n4.2-2100\nFalse\nNone\n");

  // The next boot's configuration run begins with the progress record of every run; the
  // update log still tells how the update ended.
  ASSERT_EQ(RunUpdater({"-h"}).exit_status, 0);
  ASSERT_EQ(root_.Read("/tmp/update.progress").substr(0, 4), "A:0:");
  EXPECT_EQ(Status(), kSucceeded);
}

TEST_F(UpdateStatusTest, AfterAFailureInEachPhase) {
  // Each case breaks one phase. sim injects faults into the simulated flash, hda1 corrupts the
  // system archive, and args passes a relative volume. code is the updater's exit status, and
  // outcome and next are the expected status lines.
  const struct {
    const char* what;
    std::string sim;
    std::string hda1;  // replaces the system archive when not empty
    std::vector<std::string> args;
    int code;
    const char* outcome;
    const char* next;
  } cases[] = {
      {"pre-check",
       "",
       "",
       {"-v", "volume1"},
       26,
       "failed in phase A (start and pre-check) with code 26: the patch archives cannot be "
       "staged on the volume",
       "give -v an existing volume (an absolute path such as /volume1) with free space, then "
       "run the update again"},
      {"flash write, rolled back",
       "fault.write.mtd2=1,2,3\n",
       "",
       {},
       20,
       "failed in phase P (flash plan, backup and write) with code 20: writing the flash "
       "failed, or the installed system is older than the patch allows",
       "follow the message file: upgrade to the release it names first, or, when it says a "
       "backup is kept, restore it with vemoctl flash restore before restarting"},
      {"staging, rolled back",
       "",
       "not an xz archive",
       {},
       26,
       "failed in phase C (staging and configuration) with code 26: the patch archives "
       "cannot be staged on the volume",
       "give -v an existing volume (an absolute path such as /volume1) with free space, then "
       "run the update again"},
  };
  BuildResizingPatch();
  // Read once, so that every case after the corrupting one writes the intact archive back.
  const std::string hda1 = ReadHostFile(patch_dir_ + "/hda1.tgz");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case's fault settings replace the previous ones, and an empty string means no fault, so
    // nothing carries over between cases.
    Simulate(c.sim);
    WriteHostFile(patch_dir_ + "/hda1.tgz", c.hda1.empty() ? hda1 : c.hda1);
    // If the exit status differs, the syslog is printed to show why the updater stopped.
    ASSERT_EQ(RunUpdater(c.args).exit_status, c.code) << root_.Syslog();
    EXPECT_EQ(Status(), std::string("outcome\t") + c.outcome +
                            "\nmessage\t-\ninstalled\t4.1-2000\npatch\t4.2-2100\nbackup\tnone\n"
                            "flash\t-\nnext\t" +
                            c.next + "\n");
    EXPECT_EQ(JsonFields({"state", "phase", "code", "outcome", "next"}),
              std::string("failed\n") + c.outcome[16] + "\n" + std::to_string(c.code) + "\n" +
                  c.outcome + "\n" + c.next + "\n");
  }
}

// The rollback fails too: the status names the kept backup, that the flash differs from
// it and the restore to run; after the restore the flash matches it.
TEST_F(UpdateStatusTest, AKeptBackup) {
  BuildResizingPatch();
  // The second fault makes the rollback fail as well, which is what leaves the backup kept.
  Simulate("fault.write.mtd2=1,2,3\nfault.erase.mtd1=2\n");
  ASSERT_EQ(RunUpdater().exit_status, 20);
  // Clears the faults so that the restore below can write the flash.
  Simulate("");
  const std::string backup = patch_dir_ + "/b@ckup";
  const std::string message =
      "The flash could not be restored after the failed update. Its complete backup is kept "
      "in " +
      backup +
      ": restore it with vemoctl flash restore /volume1/upd@te before the appliance "
      "is restarted.";
  std::string status = Status();
  EXPECT_THAT(status, HasSubstr("outcome\tfailed in phase P (flash plan, backup and write) "
                                "with code 20: "));
  EXPECT_THAT(status, HasSubstr("\nmessage\t" + message + "\n"));
  EXPECT_THAT(status, HasSubstr("\nbackup\tkept in " + backup +
                                "\nflash\tdiffers from the "
                                "backup in 3 partitions\nnext\trestore the flash from the kept "
                                "backup: vemoctl flash restore /volume1/upd@te (a rerun of the "
                                "update restores it first too)\n"));
  // backup_complete is True while flash_matches_backup is False: the backup is whole, but the
  // flash was left changed.
  EXPECT_EQ(JsonFields({"code", "message", "backup", "backup_complete", "flash_matches_backup"}),
            "20\n" + message + "\n" + backup + "\nTrue\nFalse\n");

  // Restoring from the patch directory writes the backup's content back to the flash.
  ASSERT_EQ(Vemoctl({"flash", "restore", "/volume1/upd@te"}).exit_status, 0);
  EXPECT_THAT(Status(), HasSubstr("\nflash\tmatches the backup\n"));
  EXPECT_EQ(JsonFields({"flash_matches_backup"}), "True\n");
}

TEST_F(UpdateStatusTest, ARunningUpdate) {
  BuildResizingPatch();
  // A progress record alone, with no updater running, reads as an update in phase P at 35 percent;
  // the padding after the second colon does not change that.
  root_.Write("/tmp/update.progress", "P:35:      ");
  EXPECT_EQ(Status(),
            "outcome\trunning: phase P (flash plan, backup and write), 35%\nmessage\t-\n"
            "installed\t4.1-2000\npatch\t4.2-2100\nbackup\tnone\nflash\t-\n"
            "next\twait for the update to end (vemosim watch follows it); if no updater runs, "
            "it was cut short: run it again\n");
  EXPECT_EQ(JsonFields({"state", "phase", "phase_name", "progress", "code"}),
            "running\nP\nflash plan, backup and write\n35\nNone\n");
}

}  // namespace
}  // namespace vemo::testing
