// The progress record and the locked status file writer.
#include "updater/status_files.h"

#include <fcntl.h>
#include <sys/file.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/handles.h"
#include "test_root.h"

namespace vemo::testing {
namespace {

TEST(StatusFilesTest, ShorterRecordBlanksOutTheLongerOne) {
  TempRoot root;
  root.MakeDir("/tmp");
  ScopedSimulation sim(root);
  EXPECT_EQ(UPDTSetProgress('A', 100), 0);  // creates the file
  EXPECT_EQ(root.Read("/tmp/update.progress"), "A:100:      ");
  EXPECT_EQ(UPDTSetProgress('P', 0), 0);
  EXPECT_EQ(root.Read("/tmp/update.progress"), "P:0:        ");
  EXPECT_EQ(UPDTSetProgress('P', -20), 0);
  EXPECT_EQ(root.Read("/tmp/update.progress"), "P:-20:      ");
}

TEST(StatusFilesTest, BusyLockDropsTheRecord) {
  TempRoot root;
  root.Write("/tmp/update.progress", "A:10:      ");
  ScopedSimulation sim(root);
  platform::UniqueFd holder(open(root.Host("/tmp/update.progress").c_str(), O_RDONLY));
  ASSERT_EQ(flock(holder.get(), LOCK_EX), 0);
  EXPECT_EQ(UPDTWriteStatusFile("/tmp/update.progress", "P:0:      ", 0), -2);
  EXPECT_EQ(UPDTSetProgress('P', 0), -2);
  EXPECT_EQ(root.Read("/tmp/update.progress"), "A:10:      ");
  EXPECT_EQ(UPDTWriteStatusFile("/nodir/progress", "x", 1), -1);
}

}  // namespace
}  // namespace vemo::testing
