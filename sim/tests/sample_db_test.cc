// The sample key-value database that vemosim writes, read back through the library.
#include "sim/sample_db.h"

#include <fcntl.h>

#include <cstdlib>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/bdb.h"
#include "tool_fixture.h"

namespace vemo::testing {
namespace {

class SampleDbTest : public ToolTest {};

TEST_F(SampleDbTest, RecordsReadBackThroughTheLibraryAndReplaceAFile) {
  Create();
  // A plain file already sits at the database path; the success status and the "6 records" message
  // show the tool writes over it instead of refusing.
  root_.Write("/usr/vemo/etc/sample.db", "not a database");
  RunResult result = Sim({"db", root_.root(), "/usr/vemo/etc/sample.db"});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out,
            "6 records in the key-value database " + root_.Host("/usr/vemo/etc/sample.db") + "\n");

  ScopedSimulation simulation(root_);
  // The tool's message names the host path, but the library, inside the simulation, opens the same
  // file by its appliance path.
  VEMO_BDB* db = VLIBCBdbOpen("/usr/vemo/etc/sample.db", O_RDONLY, 0);
  ASSERT_NE(db, nullptr);
  void* value = nullptr;
  size_t size = 0;
  // The key length is sizeof "hostname", which counts the terminating NUL (9 bytes), and the
  // stored value keeps its NUL too, hence the 9-byte "vemo-nas\0" expected.
  ASSERT_EQ(VLIBCBdbGet(db, "hostname", sizeof "hostname", &value, &size), 0);
  EXPECT_EQ(std::string(static_cast<const char*>(value), size), std::string("vemo-nas\0", 9));
  std::free(value);
  int32_t sync = 0;
  EXPECT_EQ(VLIBCBdbConfSyncTimeGet(db, &sync), 0);
  EXPECT_EQ(sync, 1719815400);
  EXPECT_EQ(VLIBCBdbFileIsChanged(db, "/etc/vemoinfo.conf", 0), 0);
  VLIBCBdbClose(db);
}

}  // namespace
}  // namespace vemo::testing
