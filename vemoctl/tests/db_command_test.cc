#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "appliance_fixture.h"
#include "core/bdb.h"
#include "core/container_handle.h"
#include "core/error.h"
#include "core/sz_hash.h"
#include "core/sz_list.h"
#include "test_root.h"

namespace {

using vemo::core::SzHash;
using vemo::core::SzList;
using vemo::testing::ReadHostFile;
using vemo::testing::RunResult;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;
using namespace std::string_literals;

constexpr char kDb[] = "/var/db/users.db";

// The 32-bit word at `offset` of a database file, in this machine's byte order (the
// library writes its pages in the byte order of the machine that writes the file).
uint32_t Word(const std::string& file, size_t offset) {
  uint32_t word = 0;
  std::memcpy(&word, file.data() + offset, sizeof word);
  return word;
}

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
  // The same as JSON, which Python's parser reads back.
  dump = Db({"dump", kDb, "--skip-bookkeeping", "--json"});
  EXPECT_EQ(dump.exit_status, 0) << dump.err;
  EXPECT_EQ(vemo::testing::ParsedJson(root_, dump.out, "[(r['key'], r['value']) for r in data]"),
            "[('alice\\\\x00', 'tab\\\\x09here\\\\x5Cback\\\\xFF\\\\x00'), "
            "('bob\\\\x00', 'uid=1001\\\\x00'), ('raw', 'no terminator')]\n");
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

TEST_F(DbCommandTest, BadCommandLinesNameTheMistake) {
  MakeDatabase();
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{}, "db: missing subcommand (dump, get or check); see \"vemoctl db --help\""},
      {{"dump"}, "db dump: missing FILE; see \"vemoctl db dump --help\""},
      {{"dump", kDb, "extra"}, "db dump: unexpected extra; see \"vemoctl db dump --help\""},
      {{"get", kDb}, "db get: missing KEY; see \"vemoctl db get --help\""},
      {{"get", kDb, "bob", "--skip-bookkeeping"},
       "db get: unknown option --skip-bookkeeping; see \"vemoctl db get --help\""},
      {{"check", kDb, "/etc/passwd", "-1"},
       "db check: unknown option -1; see \"vemoctl db check --help\""},
      {{"check", kDb, "/etc/passwd", "ten"},
       "db check: the tolerance ten is not a number of seconds (0 to 999999999); see \"vemoctl "
       "db check --help\""},
      {{"remove", kDb},
       "db: unknown subcommand remove (dump, get or check); see \"vemoctl db --help\""},
  };
  for (const auto& c : cases) {
    const RunResult run = Db(c.args);
    EXPECT_EQ(run.exit_status, 2) << ::testing::PrintToString(c.args);
    EXPECT_EQ(run.err, "vemoctl: " + c.err + "\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(DbCommandTest, FilesThatAreNoDatabaseAreReportedAndLeftAlone) {
  const std::string text = "this is a text file, not a database\n" + std::string(200, 'x');
  root_.Write(kDb, text);
  RunResult dump = Db({"dump", kDb});
  EXPECT_EQ(dump.exit_status, 3);
  EXPECT_EQ(dump.err.find("vemoctl: cannot open " + root_.Host(kDb) +
                          ": not a key-value database file [0xB100 "),
            0u)
      << dump.err;
  EXPECT_EQ(root_.Read(kDb), text);

  dump = Db({"dump", "/var/db/missing.db"});
  EXPECT_EQ(dump.exit_status, 3);
  EXPECT_EQ(dump.err.find("vemoctl: cannot open " + root_.Host("/var/db/missing.db") +
                          ": No such file or directory [0x0700 "),
            0u)
      << dump.err;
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
    for (uint32_t offset : {20u, 21u, 22u, 23u, 24u, 25u}) {  // 16-bit entries, either order
      std::string damaged = good;
      damaged[page * page_size + offset] = static_cast<char>(~damaged[page * page_size + offset]);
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
  EXPECT_NE(dump.err.find("vemoctl: " + root_.Host(kDb) + " is damaged: the database library died"),
            std::string::npos)
      << dump.err;
}

// The pids of the running children of `parent`, from the process table.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) {
    return children;
  }
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const std::string stat = vemo::testing::ReadHostFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t name_end = stat.rfind(')');
    if (pid <= 0 || name_end == std::string::npos) {
      continue;
    }
    std::istringstream fields(stat.substr(name_end + 1));
    char state = 0;
    pid_t ppid = 0;
    if (fields >> state >> ppid && ppid == parent && state != 'Z') {
      children.push_back(pid);
    }
  }
  closedir(proc);
  return children;
}

// Damaged databases. The test process takes in the orphans of the programs it runs (a
// subreaper), so that a reading child left behind by vemoctl becomes its child: none
// may be left running at the end of a test (any that is, is killed). qemu-user
// refuses to make a subreaper; only the test of an orphaned child needs one.
class DamagedDbCommandTest : public DbCommandTest {
 protected:
  DamagedDbCommandTest() : subreaper_(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0) {}
  ~DamagedDbCommandTest() override {
    const std::vector<pid_t> left = ChildrenOf(getpid());
    EXPECT_TRUE(left.empty()) << "processes left running: " << ::testing::PrintToString(left);
    for (pid_t pid : left) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
  }

  // Writes 300 records of 200 bytes (about 20 pages) and returns the file.
  std::string MakeLargeDatabase() {
    VEMO_BDB* db = VLIBCBdbOpen(kDb, O_RDWR | O_CREAT, 0);
    EXPECT_NE(db, nullptr);
    const std::string value(200, 'v');
    for (int i = 0; i < 300; ++i) {
      const std::string key = "user" + std::to_string(i);
      EXPECT_EQ(VLIBCBdbSet(db, key.data(), key.size(), value.data(), value.size()), 0);
    }
    VLIBCBdbClose(db);
    return root_.Read(kDb);
  }

  // A file whose page size (the meta page's third word, in this machine's byte order)
  // has one byte damaged: 4096 becomes 512, and the library loops for ever in a walk.
  void MakeLoopingDatabase() {
    std::string file = MakeLargeDatabase();
    ASSERT_EQ(Word(file, 8), 4096u);
    const uint32_t damaged = 512;
    std::memcpy(file.data() + 8, &damaged, 4);
    root_.Write(kDb, file);
  }

  // Waits for the program `pid` to end, at most `seconds` (after that it is killed and
  // the test fails), and returns its result.
  RunResult WaitAtMost(pid_t pid, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    siginfo_t info{};
    while (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "still running after " << seconds << " seconds";
        kill(pid, SIGKILL);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return root_.Wait(pid);
  }

  const bool subreaper_;
};

TEST_F(DamagedDbCommandTest, AReadThatDoesNotEndIsEndedAtTheTimeLimit) {
  MakeLoopingDatabase();
  const auto start = std::chrono::steady_clock::now();
  const RunResult dump = WaitAtMost(root_.Start(VEMOCTL_BINARY, {"db", "dump", kDb}), 60);
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
          .count();
  EXPECT_EQ(dump.exit_status, 3);
  EXPECT_EQ(dump.err,
            "vemoctl: /var/db/users.db is damaged: the database library did not finish reading "
            "it in 10 seconds\n");
  EXPECT_GE(seconds, 10);
  EXPECT_TRUE(ChildrenOf(getpid()).empty());
}

// Killed, vemoctl has no chance to end its reading child: the kernel does.
TEST_F(DamagedDbCommandTest, EndingVemoctlEndsTheReadingChild) {
  ASSERT_TRUE(subreaper_) << "the test process cannot take in orphans";
  MakeLoopingDatabase();
  const pid_t vemoctl = root_.Start(VEMOCTL_BINARY, {"db", "dump", kDb});
  ASSERT_GT(vemoctl, 0);
  std::vector<pid_t> children;
  for (int i = 0; i < 500 && children.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    children = ChildrenOf(vemoctl);
  }
  ASSERT_EQ(children.size(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well inside the library
  ASSERT_EQ(kill(vemoctl, SIGKILL), 0);
  EXPECT_EQ(root_.Wait(vemoctl).exit_status, -1);
  // The orphan is now this process's child: it ends at once, by SIGKILL.
  const RunResult reader = WaitAtMost(children[0], 10);
  EXPECT_EQ(reader.exit_status, -1);
}

// A damaged length makes the library hand back a record far longer than its page,
// though shorter than the file: the dump names the file as damaged and shows none of
// the memory behind the page.
TEST_F(DamagedDbCommandTest, ARecordLongerThanItsPageIsReportedAsDamage) {
  std::string file = MakeLargeDatabase();
  const uint32_t page_size = Word(file, 8);
  // The value length of the first entry of the first leaf page (flag 0x02 in the
  // page's fourth word).
  size_t page = page_size;
  while (page < file.size() && (Word(file, page + 12) & 0x02) == 0) {
    page += page_size;
  }
  ASSERT_LT(page, file.size()) << "no leaf page";
  uint16_t entry = 0;
  std::memcpy(&entry, file.data() + page + 20, 2);
  uint32_t length = 0;
  std::memcpy(&length, file.data() + page + entry + 4, 4);
  length += 2 * page_size;
  ASSERT_LT(length, file.size());
  std::memcpy(file.data() + page + entry + 4, &length, 4);
  root_.Write(kDb, file);

  const RunResult dump = Db({"dump", kDb});
  EXPECT_EQ(dump.exit_status, 3);
  EXPECT_NE(dump.err.find("vemoctl: " + root_.Host(kDb) +
                          " is damaged: a page or record cannot be read [0xB200 "),
            std::string::npos)
      << dump.err;
  std::istringstream lines(dump.out);
  for (std::string line; std::getline(lines, line);) {
    const std::string value = line.substr(line.find('\t') + 1);
    EXPECT_TRUE(value == std::string(200, 'v')) << "a value of " << value.size() << " bytes";
  }
}

// The byte-order sample: bookkeeping numbers, a packed list, and a string hash's
// enumeration (its slot order) stored as a packed list. The files in tests/data are
// this function's output on a big-endian (s390x) and a little-endian (x86-64) build.
void WriteByteOrderSample(const char* path) {
  VEMO_BDB* db = VLIBCBdbOpen(path, O_RDWR | O_CREAT, 0);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(VLIBCBdbConfSyncTimeSet(db, 0x12345678), 0);
  ASSERT_EQ(VLIBCBdbDeprecatedSet(db, -2), 0);
  ASSERT_EQ(VLIBCBdbSet(db, "user\0", 5, "uid=1001\0", 9), 0);
  SzList members(VLIBCSzListAlloc(512));
  for (int i = 0; i < 20; ++i) {
    ASSERT_GE(VLIBCSzListPush(members.ref(), ("member" + std::to_string(i)).c_str()), 0);
  }
  ASSERT_EQ(VLIBCListDBSet(db, "members", members.get(), 0), 0);
  SzHash hash(VLIBCSzHashAlloc(512));
  for (const char* key : {"ba", "abcde", "a", "ab", "abcd", "", "key", "z", "["}) {
    ASSERT_GE(VLIBCSzHashSetValue(hash.ref(), key, "v"), 0);
  }
  SzList order(VLIBCSzListAlloc(512));
  ASSERT_EQ(VLIBCSzHashEnumKey(hash.get(), order.ref()), 9);
  ASSERT_EQ(VLIBCListDBSet(db, "hash order", order.get(), 0), 0);
  VLIBCBdbClose(db);
}

// The database library converts its own structures from the writer's byte order; the
// bookkeeping numbers are decoded in the writer's order as told by the meta page. The
// packed lists and the hash's slot order are the same bytes on every build.
TEST_F(DbCommandTest, DatabasesOfEitherByteOrderDumpAlike) {
  WriteByteOrderSample("/var/db/this-build.db");
  root_.Write("/var/db/big-endian.db", ReadHostFile(VEMOCTL_TEST_DATA "/big-endian.db"));
  root_.Write("/var/db/little-endian.db", ReadHostFile(VEMOCTL_TEST_DATA "/little-endian.db"));
  const RunResult ours = Db({"dump", "/var/db/this-build.db"});
  ASSERT_EQ(ours.exit_status, 0) << ours.err;
  EXPECT_EQ(ours.out.substr(0, ours.out.find("HASH ORDER")),
            "#VEMO@DEPRECATED\\x00\t-2\n#VEMO@SYNC@TIME\t305419896\n");
  for (const char* file : {"/var/db/big-endian.db", "/var/db/little-endian.db"}) {
    const RunResult dump = Db({"dump", file});
    EXPECT_EQ(dump.exit_status, 0) << file << dump.err;
    EXPECT_EQ(dump.out, ours.out) << file;
    const RunResult get = Db({"get", file, "#VEMO@SYNC@TIME"});
    EXPECT_EQ(get.out, "305419896\n") << file;
    VEMO_BDB* db = VLIBCBdbOpen(file, O_RDONLY, 0);
    ASSERT_NE(db, nullptr) << file;
    EXPECT_EQ(VLIBCBdbIsNeedToRebuild(db, 0x12345678), 0) << file;
    EXPECT_EQ(VLIBCBdbDeprecatedGet(db), -2) << file;
    void* value = nullptr;
    size_t size = 0;
    ASSERT_EQ(VLIBCBdbGet(db, "HASH ORDER", 11, &value, &size), 0) << file;
    VEMO_SZ_LIST* order = VLIBCListDBUnpack(value, static_cast<int>(size));
    std::free(value);
    ASSERT_NE(order, nullptr);
    std::string keys;
    for (int i = 0; i < order->nItem; ++i) {
      keys += std::string(VLIBCSzListGet(order, i)) + ",";
    }
    VLIBCSzListFree(order);
    EXPECT_EQ(keys, ",z,a,[,abcd,abcde,ab,ba,key,") << file;
    VLIBCBdbClose(db);
  }
}

}  // namespace
