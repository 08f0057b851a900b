#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/bdb.h"
#include "core/error.h"
#include "test_root.h"

namespace {

using vemo::testing::RunResult;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;
using namespace std::string_literals;

constexpr char kDb[] = "/var/db/users.db";

class DbCommandTest : public ::testing::Test {
 protected:
  DbCommandTest() : simulation_(root_) { root_.MakeDir("/var/db"); }

  // Writes the records (and bookkeeping) of a small user index.
  void MakeDatabase() {
    root_.Write("/etc/passwd", "root:x:0:0::/root:/bin/sh\n");
    VEMO_BDB* db = VLIBCBdbOpen(kDb, O_RDWR | O_CREAT, 0);
    ASSERT_NE(db, nullptr);
    const auto set = [db](const std::string& key, const std::string& value) {
      ASSERT_EQ(VLIBCBdbSet(db, key.data(), key.size(), value.data(), value.size()), 0);
    };
    set("bob\0"s, "uid=1001\0"s);
    set("alice\0"s, "tab\there\\back\xff\0"s);
    set("raw", "no terminator");
    ASSERT_EQ(VLIBCBdbConfSyncTimeSet(db, 1700000000), 0);
    ASSERT_EQ(VLIBCBdbDeprecatedSet(db, -2), 0);
    ASSERT_EQ(VLIBCBdbFileSyncTimeSet(db, "/etc/passwd"), 0);
    VLIBCBdbClose(db);
    struct stat st;
    ASSERT_EQ(stat(root_.Host("/etc/passwd").c_str(), &st), 0);
    passwd_time_ = std::to_string(static_cast<int32_t>(st.st_mtime));
  }

  RunResult Db(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"db"};
    all.insert(all.end(), args.begin(), args.end());
    return root_.Run(VEMOCTL_BINARY, all);
  }

  TempRoot root_;
  ScopedSimulation simulation_;
  std::string passwd_time_;
};

TEST_F(DbCommandTest, DumpListsEveryRecordInKeyOrder) {
  MakeDatabase();
  const std::string before = root_.Read(kDb);
  RunResult dump = Db({"dump", kDb});
  EXPECT_EQ(dump.exit_status, 0) << dump.err;
  EXPECT_EQ(dump.out,
            "#VEMO@DEPRECATED\\x00\t-2\n"
            "#VEMO@SYNC@TIME\t1700000000\n"
            "#VEMO@SYNC@TIME@/etc/passwd\\x00\t" +
                passwd_time_ +
                "\n"
                "alice\\x00\ttab\\x09here\\x5Cback\\xFF\\x00\n"
                "bob\\x00\tuid=1001\\x00\n"
                "raw\tno terminator\n");
  dump = Db({"dump", kDb, "--skip-bookkeeping"});
  EXPECT_EQ(dump.exit_status, 0) << dump.err;
  EXPECT_EQ(dump.out,
            "alice\\x00\ttab\\x09here\\x5Cback\\xFF\\x00\n"
            "bob\\x00\tuid=1001\\x00\n"
            "raw\tno terminator\n");
  EXPECT_EQ(root_.Read(kDb), before);
}

TEST_F(DbCommandTest, GetTriesTheKeyWithItsNulThenWithout) {
  MakeDatabase();
  struct Case {
    const char* key;
    int status;
    const char* out;
  } cases[] = {
      {"bob", 0, "uid=1001\\x00\n"},
      {"raw", 0, "no terminator\n"},
      {"#VEMO@SYNC@TIME", 0, "1700000000\n"},
      {"#VEMO@DEPRECATED", 0, "-2\n"},
      {"carol", 1, ""},
  };
  for (const Case& c : cases) {
    const RunResult get = Db({"get", kDb, c.key});
    EXPECT_EQ(get.exit_status, c.status) << c.key << get.err;
    EXPECT_EQ(get.out, c.out) << c.key;
  }
}

TEST_F(DbCommandTest, CheckTellsWhetherTheSourceChanged) {
  MakeDatabase();
  RunResult check = Db({"check", kDb, "/etc/passwd"});
  EXPECT_EQ(check.exit_status, 1);
  EXPECT_EQ(check.out, "unchanged\n");
  struct stat st;
  ASSERT_EQ(stat(root_.Host("/etc/passwd").c_str(), &st), 0);
  const struct timespec later[2] = {{st.st_mtime + 60, 0}, {st.st_mtime + 60, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, root_.Host("/etc/passwd").c_str(), later, 0), 0);
  check = Db({"check", kDb, "/etc/passwd"});
  EXPECT_EQ(check.exit_status, 0);
  EXPECT_EQ(check.out, "changed\n");
  check = Db({"check", kDb, "/etc/passwd", "60"});
  EXPECT_EQ(check.exit_status, 1);
  EXPECT_EQ(check.out, "unchanged\n");
  check = Db({"check", kDb, "/etc/group"});  // never recorded
  EXPECT_EQ(check.exit_status, 0);
  EXPECT_EQ(check.out, "changed\n");
}

TEST_F(DbCommandTest, BadCommandLinesPrintTheUsage) {
  MakeDatabase();
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"dump"},
                                               {"dump", kDb, "extra"},
                                               {"get", kDb},
                                               {"get", kDb, "bob", "--skip-bookkeeping"},
                                               {"check", kDb, "/etc/passwd", "-1"},
                                               {"check", kDb, "/etc/passwd", "ten"},
                                               {"remove", kDb}}) {
    const RunResult run = Db(args);
    EXPECT_EQ(run.exit_status, 2) << ::testing::PrintToString(args);
    EXPECT_NE(run.err.find("vemoctl db dump FILE [--skip-bookkeeping]"), std::string::npos);
  }
}

TEST_F(DbCommandTest, FilesThatAreNoDatabaseAreReportedAndLeftAlone) {
  const std::string text = "this is a text file, not a database\n" + std::string(200, 'x');
  root_.Write(kDb, text);
  RunResult dump = Db({"dump", kDb});
  EXPECT_EQ(dump.exit_status, 3);
  EXPECT_NE(dump.err.find("opening /var/db/users.db failed: error 0xB100"), std::string::npos)
      << dump.err;
  EXPECT_EQ(root_.Read(kDb), text);

  dump = Db({"dump", "/var/db/missing.db"});
  EXPECT_EQ(dump.exit_status, 3);
  EXPECT_NE(dump.err.find("error 0x0700"), std::string::npos) << dump.err;
  EXPECT_FALSE(root_.Exists("/var/db/missing.db"));
}

// The library can die on a damaged page; the tool reports the damage instead.
TEST_F(DbCommandTest, ADatabaseThatCrashesTheLibraryIsReportedAsDamaged) {
  VEMO_BDB* db = VLIBCBdbOpen(kDb, O_RDWR | O_CREAT, 0);
  ASSERT_NE(db, nullptr);
  for (int i = 0; i < 300; ++i) {
    const std::string key = "user" + std::to_string(i);
    ASSERT_EQ(VLIBCBdbSet(db, key.data(), key.size(), "value", 5), 0);
  }
  VLIBCBdbClose(db);
  const std::string good = root_.Read(kDb);
  uint32_t page_size = 0;
  std::memcpy(&page_size, good.data() + 8, 4);  // the meta page's page size field

  // Damage the index entries of each page in turn until a walk over the file kills the
  // process that does it.
  const auto walk_dies = [] {
    const pid_t pid = fork();
    if (pid == 0) {
      alarm(5);
      VEMO_BDB* damaged = VLIBCBdbOpen(kDb, O_RDONLY, 0);
      void* key = nullptr;
      void* value = nullptr;
      size_t key_size = 0;
      size_t value_size = 0;
      VLIBCBdbCursorSetType(damaged, VEMO_BDB_CURSOR_FIRST);
      while (VLIBCBdbCursorGet(damaged, 0, &key, &key_size, &value, &value_size) == 0) {
        VLIBCBdbCursorSetType(damaged, VEMO_BDB_CURSOR_NEXT);
      }
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // SIGSEGV, or SIGABRT from the sanitizers' handler of it.
    return WIFSIGNALED(status) && WTERMSIG(status) != SIGALRM;
  };
  bool found = false;
  for (size_t page = 1; !found && page < good.size() / page_size; ++page) {
    for (uint32_t offset : {20u, 22u, 24u}) {
      std::string damaged = good;
      damaged[page * page_size + offset] ^= 0xFF;
      root_.Write(kDb, damaged);
      if (walk_dies()) {
        found = true;
        break;
      }
    }
  }
  ASSERT_TRUE(found) << "no damage that the library dies on";
  const RunResult dump = Db({"dump", kDb});
  EXPECT_EQ(dump.exit_status, 3);
  EXPECT_NE(dump.err.find("vemoctl: /var/db/users.db is damaged: the database library died"),
            std::string::npos)
      << dump.err;
}

}  // namespace
