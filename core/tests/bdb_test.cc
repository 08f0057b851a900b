#include "core/bdb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/sz_list.h"
#include "test_root.h"

namespace {

using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;
using namespace std::string_literals;

constexpr char kDb[] = "/var/db/test.db";

// Debian's build of the 1.85 library for 64-bit big-endian machines (s390x) writes a
// value kept on overflow pages correctly (other builds read the same file in full) but
// reads it back as empty. The appliance's 32-bit build is not affected; the tests that
// need such values skip on those machines.
constexpr bool kOverflowValuesReadBack =
    !(sizeof(size_t) == 8 && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__);
constexpr char kOverflowFault[] =
    "the 1.85 library reads overflow values back as empty on 64-bit big-endian machines";

// A heap buffer filled by the library, freed at scope exit.
struct Buffer {
  ~Buffer() { std::free(data); }
  std::string str() const { return std::string(static_cast<const char*>(data), size); }
  void* data = nullptr;
  size_t size = 0;
};

std::string Scramble(const std::string& bytes) {
  DBT in;
  VLIBCBdbDbtSet(&in, bytes.data(), bytes.size());
  std::string out(bytes.size(), '\0');
  size_t size = out.size();
  EXPECT_EQ(VLIBCBdbDbtEncode(&in, out.data(), &size), 0);
  EXPECT_EQ(size, bytes.size());
  return out;
}

class BdbTest : public ::testing::Test {
 protected:
  BdbTest() : simulation_(root_) { root_.MakeDir("/var/db"); }
  ~BdbTest() override {
    if (db_ != nullptr) {
      VLIBCBdbClose(db_);
    }
  }

  VEMO_BDB* Open(int flags = O_RDWR | O_CREAT, int dup = 0) {
    if (db_ != nullptr) {
      VLIBCBdbClose(db_);
    }
    db_ = VLIBCBdbOpen(kDb, flags, dup);
    EXPECT_NE(db_, nullptr) << std::hex << VLIBCErrorCode();
    return db_;
  }
  void Close() {
    EXPECT_EQ(VLIBCBdbClose(db_), 0);
    db_ = nullptr;
  }
  int Set(const std::string& key, const std::string& value) {
    return VLIBCBdbSet(db_, key.data(), key.size(), value.data(), value.size());
  }
  // The value of a key, or "<absent>" with code 0x2000.
  std::string Get(const std::string& key) {
    Buffer value;
    if (VLIBCBdbGet(db_, key.data(), key.size(), &value.data, &value.size) != 0) {
      EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_NOT_FOUND);
      return "<absent>";
    }
    return value.str();
  }
  // The keys of a walk that starts with `first` and goes on with `then`.
  std::vector<std::string> Walk(int first, int then, int skip = 0) {
    std::vector<std::string> keys;
    Buffer key;
    Buffer value;
    EXPECT_EQ(VLIBCBdbCursorSetType(db_, first), 0);
    while (VLIBCBdbCursorGet(db_, skip, &key.data, &key.size, &value.data, &value.size) == 0) {
      keys.push_back(key.str());
      if (db_->cursorType == first) {
        VLIBCBdbCursorSetType(db_, then);
      }
    }
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_DB_NO_MORE);
    return keys;
  }

  TempRoot root_;
  ScopedSimulation simulation_;
  VEMO_BDB* db_ = nullptr;
};

TEST_F(BdbTest, ValuesReadBackExactlyWhileTheFileHoldsThemScrambled) {
  if (!kOverflowValuesReadBack) {
    GTEST_SKIP() << kOverflowFault;
  }
  std::string binary;
  for (int i = 0; i < 3 * 256; ++i) {
    binary.push_back(static_cast<char>(i));
  }
  std::string mebibyte(1 << 20, '\0');
  for (size_t i = 0; i < mebibyte.size(); ++i) {
    mebibyte[i] = static_cast<char>(i * 7 + i / 4093);
  }
  const std::map<std::string, std::string> records = {
      {"plain\0"s, "a distinctive plain value\0"s},
      {"binary\0"s, binary},
      {std::string(255, 'k'), "key of 255 bytes"},
      {std::string(256, 'K'), "key of 256 bytes"},
      {"big\0"s, mebibyte},
      {"x", "1"},
  };
  Open();
  for (const auto& [key, value] : records) {
    ASSERT_EQ(Set(key, value), 0) << key.size();
  }
  Close();
  Open(O_RDONLY);
  for (const auto& [key, value] : records) {
    EXPECT_EQ(Get(key), value) << key.substr(0, 8);
  }
  const std::string file = root_.Read(kDb);
  EXPECT_EQ(file.find("a distinctive plain value"), std::string::npos);
  EXPECT_NE(file.find(Scramble("a distinctive plain value\0"s)), std::string::npos);
  EXPECT_NE(file.find("plain\0"s), std::string::npos);  // keys are stored as they are
}

TEST_F(BdbTest, ScramblingTwiceGivesTheBytesBack) {
  std::string text;
  for (int i = 0; i < 70000; ++i) {  // past the second rotor's first steps
    text.push_back(static_cast<char>(i % 251));
  }
  const std::string once = Scramble(text);
  EXPECT_NE(once, text);
  EXPECT_EQ(Scramble(once), text);
  // Equal bytes at different positions scramble differently.
  const std::string zeros = Scramble(std::string(512, '\0'));
  EXPECT_NE(zeros.substr(0, 256), zeros.substr(256, 256));
}

TEST_F(BdbTest, EncodeAndCopyoutRefuseBadArguments) {
  const std::string text = "four";
  DBT in;
  VLIBCBdbDbtSet(&in, text.data(), text.size());
  char out[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  size_t size = sizeof out;
  ASSERT_EQ(VLIBCBdbDbtEncode(&in, out, &size), 0);  // the buffer is cleared past the record
  EXPECT_EQ(std::string(out, sizeof out), Scramble(text) + std::string(4, '\0'));
  EXPECT_EQ(size, 4u);
  size = 3;
  EXPECT_EQ(VLIBCBdbDbtEncode(&in, out, &size), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(VLIBCBdbDbtEncode(&in, nullptr, &size), -1);
  EXPECT_EQ(VLIBCBdbDbtEncode(&in, out, nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(root_.Syslog(),
            "err\tbdb_dbt_encode:N iLen is not enough!!\n"
            "err\tbdb_dbt_encode:N Invaild Argument (((void *)0) != ppData)=[0]\n"
            "err\tbdb_dbt_encode:N Invaild Argument (NULL != pcbData)=[0]\n");
  Buffer copy;
  EXPECT_EQ(VLIBCBdbDbtCopyout(&in, nullptr, &copy.size, 0), -1);
  EXPECT_EQ(VLIBCBdbDbtSet(nullptr, text.data(), 1), -1);
  EXPECT_EQ(VLIBCBdbClose(nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

TEST_F(BdbTest, ZeroLengthKeysAndValuesAreRefused) {
  Open();
  EXPECT_EQ(Set("", "value"), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(Set("key", ""), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  Buffer value;
  EXPECT_EQ(VLIBCBdbGet(db_, "key", 0, &value.data, &value.size), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(VLIBCBdbDelete(db_, "key", 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(VLIBCBdbCursorSetType(db_, 6), -1);
  EXPECT_EQ(VLIBCBdbCursorSetType(db_, 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

// Another writer may have stored zero-length records; a walk reads on past them.
TEST_F(BdbTest, AWalkReadsOnPastAZeroLengthValue) {
  Open();
  ASSERT_EQ(Set("a", "1"), 0);
  ASSERT_EQ(Set("c", "3"), 0);
  DBT key;
  DBT empty;
  VLIBCBdbDbtSet(&key, "b", 1);
  VLIBCBdbDbtSet(&empty, "", 0);
  ASSERT_EQ(db_->pDb->put(db_->pDb, &key, &empty, 0), 0);
  EXPECT_EQ(Walk(VEMO_BDB_CURSOR_FIRST, VEMO_BDB_CURSOR_NEXT),
            (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Get("b"), "");
}

TEST_F(BdbTest, HashKeysAreKeptOnceAndOtherKeysMayRepeatWithDuplicates) {
  Open(O_RDWR | O_CREAT, /*dup=*/1);
  ASSERT_EQ(Set("#list\0"s, "first"), 0);
  ASSERT_EQ(Set("#list\0"s, "second"), 0);
  ASSERT_EQ(Set("user\0"s, "one"), 0);
  ASSERT_EQ(Set("user\0"s, "two"), 0);
  EXPECT_EQ(Walk(VEMO_BDB_CURSOR_FIRST, VEMO_BDB_CURSOR_NEXT),
            (std::vector<std::string>{"#list\0"s, "user\0"s, "user\0"s}));
  EXPECT_EQ(Get("#list\0"s), "second");
  // The library files a new duplicate before the older ones; a read gives the first.
  EXPECT_EQ(Get("user\0"s), "two");
  ASSERT_EQ(VLIBCBdbDelete(db_, "user\0", 5), 0);
  EXPECT_EQ(Get("user\0"s), "<absent>");
  EXPECT_EQ(VLIBCBdbDelete(db_, "user\0", 5), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_NOT_FOUND);

  // Without duplicates a second store replaces the value.
  std::filesystem::remove(root_.Host(kDb));
  Open();
  ASSERT_EQ(Set("user\0"s, "one"), 0);
  ASSERT_EQ(Set("user\0"s, "two"), 0);
  EXPECT_EQ(Walk(VEMO_BDB_CURSOR_FIRST, VEMO_BDB_CURSOR_NEXT),
            (std::vector<std::string>{"user\0"s}));
  EXPECT_EQ(Get("user\0"s), "two");
}

TEST_F(BdbTest, CursorWalksTenThousandRecordsBothWaysAndPositionsAtAKey) {
  Open();
  std::vector<std::string> keys;
  for (int i = 0; i < 10000; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "user%05d", (i * 7919) % 10000);  // stored out of order
    keys.emplace_back(key, std::strlen(key) + 1);
    ASSERT_EQ(Set(keys.back(), "value of " + keys.back()), 0);
  }
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(Walk(VEMO_BDB_CURSOR_FIRST, VEMO_BDB_CURSOR_NEXT), keys);
  EXPECT_EQ(Walk(VEMO_BDB_CURSOR_LAST, VEMO_BDB_CURSOR_PREV),
            std::vector<std::string>(keys.rbegin(), keys.rend()));

  Buffer key;
  Buffer value;
  key.data = strdup("user04999x");  // between two keys: the next one
  key.size = 10;
  ASSERT_EQ(VLIBCBdbCursorSetType(db_, VEMO_BDB_CURSOR_KEY), 0);
  ASSERT_EQ(VLIBCBdbCursorGet(db_, 0, &key.data, &key.size, &value.data, &value.size), 0);
  EXPECT_EQ(key.str(), "user05000\0"s);
  EXPECT_EQ(value.str(), "value of user05000\0"s);
  ASSERT_EQ(VLIBCBdbCursorSetType(db_, VEMO_BDB_CURSOR_NEXT), 0);
  ASSERT_EQ(VLIBCBdbCursorGet(db_, 0, &key.data, &key.size, &value.data, &value.size), 0);
  EXPECT_EQ(key.str(), "user05001\0"s);
}

TEST_F(BdbTest, SkippingWalksNeverReturnHashRecords) {
  Open();
  VEMO_SZ_LIST* list = VLIBCSzListAlloc(512);
  VLIBCSzListPush(&list, "member");
  ASSERT_EQ(Set("alice\0"s, "1"), 0);
  ASSERT_EQ(Set("bob\0"s, "2"), 0);
  ASSERT_EQ(VLIBCBdbConfSyncTimeSet(db_, 12345), 0);
  ASSERT_EQ(VLIBCBdbDeprecatedSet(db_, 1), 0);
  ASSERT_EQ(VLIBCListDBSetHidden(db_, "group", list), 0);
  ASSERT_EQ(Set("~last\0"s, "3"), 0);
  ASSERT_EQ(Set("$first\0"s, "0"), 0);  // '$' sorts before '#'
  VLIBCSzListFree(list);

  const std::vector<std::string> visible = {"$first\0"s, "alice\0"s, "bob\0"s, "~last\0"s};
  EXPECT_EQ(Walk(VEMO_BDB_CURSOR_FIRST, VEMO_BDB_CURSOR_NEXT, 1), visible);
  EXPECT_EQ(Walk(VEMO_BDB_CURSOR_LAST, VEMO_BDB_CURSOR_PREV, 1),
            std::vector<std::string>(visible.rbegin(), visible.rend()));
  EXPECT_EQ(Walk(VEMO_BDB_CURSOR_FIRST, VEMO_BDB_CURSOR_NEXT).size(), 7u);

  // Only hash records: a first-record walk ends at once.
  ASSERT_EQ(VLIBCBdbDelete(db_, "$first\0", 7), 0);
  for (const char* key : {"alice", "bob", "~last"}) {
    ASSERT_EQ(VLIBCBdbDelete(db_, key, std::strlen(key) + 1), 0);
  }
  EXPECT_EQ(Walk(VEMO_BDB_CURSOR_FIRST, VEMO_BDB_CURSOR_NEXT, 1), std::vector<std::string>{});
}

TEST_F(BdbTest, BookkeepingRecordsHoldFourBytesInMachineOrder) {
  Open();
  int32_t time = 0;
  EXPECT_EQ(VLIBCBdbConfSyncTimeGet(db_, &time), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_NOT_FOUND);
  EXPECT_EQ(VLIBCBdbIsNeedToRebuild(db_, 5), -1);
  EXPECT_EQ(VLIBCBdbDeprecatedGet(db_), -1);

  ASSERT_EQ(VLIBCBdbConfSyncTimeSet(db_, 0x01020304), 0);
  ASSERT_EQ(VLIBCBdbDeprecatedSet(db_, 7), 0);
  EXPECT_EQ(VLIBCBdbConfSyncTimeGet(db_, &time), 0);
  EXPECT_EQ(time, 0x01020304);
  EXPECT_EQ(VLIBCBdbIsNeedToRebuild(db_, 0x01020304), 0);
  EXPECT_EQ(VLIBCBdbIsNeedToRebuild(db_, 5), 1);
  EXPECT_EQ(VLIBCBdbDeprecatedGet(db_), 7);
  const int32_t raw = 0x01020304;
  EXPECT_EQ(Get("#VEMO@SYNC@TIME"), std::string(reinterpret_cast<const char*>(&raw), 4));
  EXPECT_EQ(Get("#VEMO@DEPRECATED\0"s).size(), 4u);

  ASSERT_EQ(Set("#VEMO@SYNC@TIME", "five!"), 0);  // not 4 bytes
  EXPECT_EQ(VLIBCBdbConfSyncTimeGet(db_, &time), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_READ);
}

TEST_F(BdbTest, FileIsChangedFollowsTheSourceFilesModificationTime) {
  root_.Write("/etc/group", "users:x:100:\n");
  Open();
  EXPECT_EQ(VLIBCBdbFileIsChanged(db_, "/etc/group", 0), 1);  // no recorded time
  ASSERT_EQ(VLIBCBdbFileSyncTimeSet(db_, "/etc/group"), 0);
  EXPECT_EQ(VLIBCBdbFileIsChanged(db_, "/etc/group", 0), 0);

  struct stat st;
  ASSERT_EQ(stat(root_.Host("/etc/group").c_str(), &st), 0);
  time_t recorded = 0;
  ASSERT_EQ(VLIBCBdbFileSyncTimeGet(db_, "/etc/group", &recorded), 0);
  EXPECT_EQ(recorded, st.st_mtime);
  EXPECT_EQ(Get("#VEMO@SYNC@TIME@/etc/group\0"s).size(), 4u);

  const struct timespec later[2] = {{st.st_mtime + 30, 0}, {st.st_mtime + 30, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, root_.Host("/etc/group").c_str(), later, 0), 0);
  EXPECT_EQ(VLIBCBdbFileIsChanged(db_, "/etc/group", 29), 1);
  EXPECT_EQ(VLIBCBdbFileIsChanged(db_, "/etc/group", 30), 0);
  std::filesystem::remove(root_.Host("/etc/group"));
  EXPECT_EQ(VLIBCBdbFileIsChanged(db_, "/etc/group", 0), 1);  // compared with time 0
}

// The records keep 4-byte times: after 2038 the stored value wraps, and the change
// test still compares correctly.
TEST_F(BdbTest, FileIsChangedComparesTimesPast2038) {
  root_.Write("/etc/passwd", "root:x:0:0::/root:/bin/sh\n");
  const time_t y2040 = 2208988800;  // 2040-01-01
  const struct timespec times[2] = {{y2040, 0}, {y2040, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, root_.Host("/etc/passwd").c_str(), times, 0), 0);
  Open();
  ASSERT_EQ(VLIBCBdbFileSyncTimeSet(db_, "/etc/passwd"), 0);
  time_t recorded = 0;
  ASSERT_EQ(VLIBCBdbFileSyncTimeGet(db_, "/etc/passwd", &recorded), 0);
  EXPECT_EQ(recorded, static_cast<int32_t>(static_cast<uint32_t>(y2040)));
  EXPECT_EQ(VLIBCBdbFileIsChanged(db_, "/etc/passwd", 0), 0);
  const struct timespec later[2] = {{y2040 + 10, 0}, {y2040 + 10, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, root_.Host("/etc/passwd").c_str(), later, 0), 0);
  EXPECT_EQ(VLIBCBdbFileIsChanged(db_, "/etc/passwd", 9), 1);
  EXPECT_EQ(VLIBCBdbFileIsChanged(db_, "/etc/passwd", 10), 0);
}

TEST_F(BdbTest, FileSyncTimeRefusesBadArgumentsLongPathsAndMissingFiles) {
  Open();
  const std::string path239 = "/" + std::string(238, 'p');
  const std::string path240 = "/" + std::string(239, 'p');
  root_.Write(path239, "x");
  EXPECT_EQ(VLIBCBdbFileSyncTimeSet(db_, path239.c_str()), 0);
  time_t recorded = 0;
  EXPECT_EQ(VLIBCBdbFileSyncTimeSet(db_, path240.c_str()), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(VLIBCBdbFileSyncTimeGet(db_, path240.c_str(), &recorded), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(VLIBCBdbFileSyncTimeSet(db_, "/etc/missing"), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_STAT);

  const std::string before = root_.Syslog();
  EXPECT_EQ(VLIBCBdbFileSyncTimeSet(nullptr, "/etc/group"), -1);
  EXPECT_EQ(VLIBCBdbFileSyncTimeSet(db_, nullptr), -1);
  EXPECT_EQ(VLIBCBdbFileSyncTimeGet(db_, nullptr, &recorded), -1);
  EXPECT_EQ(VLIBCBdbFileSyncTimeGet(db_, "/etc/group", nullptr), -1);
  EXPECT_EQ(VLIBCBdbFileIsChanged(nullptr, "/etc/group", 0), -1);
  EXPECT_EQ(VLIBCBdbFileIsChanged(db_, nullptr, 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(root_.Syslog().substr(before.size()),
            "err\tbdb_file_sync_time_set:N Invaild Argument (((void *)0) != pDb)=[0]\n"
            "err\tbdb_file_sync_time_set:N Invaild Argument (NULL != szFileName)=[0]\n"
            "err\tbdb_file_sync_time_get:N Invaild Argument (((void *)0) != szFileName)=[0]\n"
            "err\tbdb_file_sync_time_get:N Invaild Argument (NULL != ptimeSync)=[0]\n"
            "err\tbdb_file_is_changed:N Invaild Argument (((void *)0) != pDb)=[0]\n"
            "err\tbdb_file_is_changed:N Invaild Argument (NULL != szFileName)=[0]\n");
}

TEST_F(BdbTest, PackedListIsStoredUnderItsUpperCasedKeyByteForByte) {
  if (!kOverflowValuesReadBack) {
    GTEST_SKIP() << kOverflowFault;
  }
  VEMO_SZ_LIST* list = VLIBCSzListAlloc(512);
  for (int i = 0; i < 200; ++i) {  // grows the list past its first block
    VLIBCSzListPush(&list, ("member" + std::to_string(i)).c_str());
  }
  void* packed = VLIBCListDBPack(list, list->cbSize);
  const std::string expected(static_cast<const char*>(packed), static_cast<size_t>(list->cbSize));
  std::free(packed);
  Open();
  ASSERT_EQ(VLIBCListDBSet(db_, "straße", list, 0), 0);
  ASSERT_EQ(VLIBCListDBSetHidden(db_, "admins", list), 0);
  EXPECT_EQ(Get("STRASSE\0"s), expected);
  EXPECT_EQ(Get("#ADMINS\0"s), expected);

  Buffer value;
  ASSERT_EQ(VLIBCBdbGet(db_, "STRASSE", 8, &value.data, &value.size), 0);
  VEMO_SZ_LIST* back = VLIBCListDBUnpack(value.data, static_cast<int>(value.size));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->nItem, 200);
  EXPECT_STREQ(VLIBCSzListGet(back, 199), "member199");
  VLIBCSzListFree(back);

  EXPECT_EQ(VLIBCListDBSet(db_, nullptr, list, 0), -1);
  EXPECT_EQ(VLIBCListDBSet(db_, "key", nullptr, 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  VLIBCSzListFree(list);
}

// The golden scrambling: these bytes are what the appliance's programs read, as the
// 1.85 library's own dump tool shows them.
TEST_F(BdbTest, ScrambledBytesOnDiskAreFixed) {
  Open();
  ASSERT_EQ(Set("golden\0"s, "vemo value\0"s), 0);
  Close();
  const auto dump = root_.Run("/usr/bin/db_dump185", {root_.Host(kDb)});
  ASSERT_EQ(dump.exit_status, 0) << dump.err;
  const size_t records = dump.out.find("HEADER=END\n");
  ASSERT_NE(records, std::string::npos) << dump.out;
  EXPECT_EQ(dump.out.substr(records),
            "HEADER=END\n"
            "676f6c64656e00\n"            // "golden" and its NUL, as given
            "13a796adb42c5247b8dfa2\n");  // "vemo value" and its NUL, scrambled
}

TEST_F(BdbTest, OpenFailuresAreCodedAndOnlyForeignFilesAreRemoved) {
  EXPECT_EQ(VLIBCBdbOpen(nullptr, O_RDWR, 0), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(VLIBCBdbOpen("", O_RDWR, 0), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(VLIBCBdbOpen("/var/missing/x.db", O_RDWR | O_CREAT, 0), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_NO_SUCH_FILE);
  EXPECT_EQ(VLIBCBdbOpen(kDb, O_RDONLY, 0), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_NO_SUCH_FILE);

  std::string random(5000, '\0');
  for (size_t i = 0; i < random.size(); ++i) {
    random[i] = static_cast<char>((i * 2654435761u) >> 13);
  }
  // Read-only: reported and kept.
  root_.Write(kDb, random);
  EXPECT_EQ(VLIBCBdbOpen(kDb, O_RDONLY, 0), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_DB_FORMAT);
  EXPECT_EQ(root_.Read(kDb), random);
  // Opened to write: removed, so that its owner rebuilds it.
  EXPECT_EQ(VLIBCBdbOpen(kDb, O_RDWR, 0), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_DB_FORMAT);
  EXPECT_FALSE(root_.Exists(kDb));
  EXPECT_EQ(root_.Syslog(),
            "err\tbdb_open:N [/var/db/test.db] format error.\n"
            "err\tbdb_open:N [/var/db/test.db] format error, remove it.\n");

  // A symbolic link to a foreign file, a directory, a file of another Berkeley DB
  // format: never removed.
  root_.Write("/var/db/other", random);
  std::filesystem::create_symlink("/var/db/other", root_.Host("/var/db/link.db"));
  EXPECT_EQ(VLIBCBdbOpen("/var/db/link.db", O_RDWR, 0), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  EXPECT_TRUE(root_.Exists("/var/db/other"));
  EXPECT_TRUE(std::filesystem::is_symlink(root_.Host("/var/db/link.db")));
  root_.MakeDir("/var/db/dir.db");
  for (int flags : {O_RDWR, O_RDONLY}) {
    EXPECT_EQ(VLIBCBdbOpen("/var/db/dir.db", flags, 0), nullptr);
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  }
  EXPECT_TRUE(std::filesystem::is_directory(root_.Host("/var/db/dir.db")));
  std::string hash_file(4096, '\0');
  const uint32_t hash_magic = HASHMAGIC;
  std::memcpy(hash_file.data(), &hash_magic, 4);
  root_.Write("/var/db/hash.db", hash_file);
  EXPECT_EQ(VLIBCBdbOpen("/var/db/hash.db", O_RDWR, 0), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  EXPECT_EQ(root_.Read("/var/db/hash.db"), hash_file);
}

// The library answers EINVAL to flags it does not take, too: a good database stays.
TEST_F(BdbTest, BadOpenFlagsLeaveTheDatabase) {
  Open();
  ASSERT_EQ(Set("key", "value"), 0);
  Close();
  const std::string before = root_.Read(kDb);
  EXPECT_EQ(VLIBCBdbOpen(kDb, O_RDWR | O_APPEND, 0), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  EXPECT_EQ(root_.Read(kDb), before);
  Open(O_RDONLY);
  EXPECT_EQ(Get("key"), "value");
}

TEST_F(BdbTest, RootsOpenForWritingSetsMode0666AndAReadOnlyOpenChangesNothing) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root";
  }
  Open();
  Close();
  ASSERT_EQ(chmod(root_.Host(kDb).c_str(), 0600), 0);
  Open(O_RDONLY);
  struct stat st;
  ASSERT_EQ(stat(root_.Host(kDb).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  Open(O_RDWR);
  ASSERT_EQ(stat(root_.Host(kDb).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
}

// Runs `probe` in a child process (the library may crash on damaged files); returns
// its exit status, or 1000 + the signal that ended it. A child still running after
// `seconds` is ended by SIGALRM. A segmentation fault ends the child at once, also
// under the sanitizers (whose report of it would take long).
template <typename Probe>
int InChild(Probe probe, unsigned seconds = 10) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGSEGV, SIG_DFL);
    alarm(seconds);
    _exit(probe());
  }
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

TEST_F(BdbTest, AReadOnlyFileOpenedForWritingIsRefused) {
  Open();
  Close();
  ASSERT_EQ(chmod(root_.Host(kDb).c_str(), 0444), 0);
  const int code = InChild([this] {
    if (geteuid() == 0) {  // root writes anything: act as nobody
      for (std::filesystem::path dir = root_.Host("/var/db"); dir != "/"; dir = dir.parent_path()) {
        chmod(dir.c_str(), 0755);
      }
      if (setgid(65534) != 0 || setuid(65534) != 0) {
        return 99;
      }
    }
    return VLIBCBdbOpen(kDb, O_RDWR, 0) == nullptr ? VLIBCErrorCode() >> 8 : 0;
  });
  EXPECT_EQ(code, VLIBC_ERR_ACCESS >> 8);
}

// A damaged length in a page makes the library hand back a record that reaches far
// past its buffer: it is refused, not copied.
TEST_F(BdbTest, ARecordLongerThanItsFileIsReportedAsDamage) {
  Open();
  ASSERT_EQ(Set("alpha\0"s, "1"), 0);
  ASSERT_EQ(Set("beta\0"s, "2"), 0);
  Close();
  // Page 1 is the root, here a leaf: its first index entry (after the 20-byte page
  // header) gives the offset of the first record, whose key length comes first.
  std::string file = root_.Read(kDb);
  uint32_t page_size = 0;
  std::memcpy(&page_size, file.data() + 8, 4);
  uint16_t entry = 0;
  std::memcpy(&entry, file.data() + page_size + 20, 2);
  const uint32_t huge = 0x40000000;
  std::memcpy(file.data() + page_size + entry, &huge, 4);
  root_.Write(kDb, file);

  Open(O_RDONLY);
  Buffer key;
  Buffer value;
  ASSERT_EQ(VLIBCBdbCursorSetType(db_, VEMO_BDB_CURSOR_FIRST), 0);
  EXPECT_EQ(VLIBCBdbCursorGet(db_, 0, &key.data, &key.size, &value.data, &value.size), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_DB_READ);
  EXPECT_EQ(root_.Syslog(), "err\tbdb_cursor_get:N record of 1073741824 bytes in a file of " +
                                std::to_string(file.size()) + " bytes, the database is damaged.\n");
}

// What the library does with a file cut or damaged by a power cut. The file has 150
// records, some with values on overflow pages.
class BdbDamageTest : public BdbTest {
 protected:
  void SetUp() override {
    Open();
    for (int i = 0; i < kRecords; ++i) {
      ASSERT_EQ(Set(Key(i), std::string(i % 9 == 0 ? 5000 : 60, static_cast<char>('a' + i % 26))),
                0);
    }
    Close();
    good_ = root_.Read(kDb);
    std::memcpy(&page_size_, good_.data() + 8, 4);  // the meta page's page size field
    ASSERT_EQ(good_.size() % page_size_, 0u);
  }

  static std::string Key(int i) { return "user" + std::to_string(i) + '\0'; }

  // Opens the file, walks it both ways, reads every key and stores one record; exits
  // 0 when everything worked, else with the first failure's code >> 8.
  int Probe(int flags) {
    VEMO_BDB* db = VLIBCBdbOpen(kDb, flags, 0);
    if (db == nullptr) {
      return VLIBCErrorCode() >> 8;
    }
    int failure = 0;
    const auto note = [&failure] {
      if (failure == 0) {
        failure = VLIBCErrorCode() >> 8;
      }
    };
    Buffer key;
    Buffer value;
    for (const auto& [first, then] : {std::pair{VEMO_BDB_CURSOR_FIRST, VEMO_BDB_CURSOR_NEXT},
                                      std::pair{VEMO_BDB_CURSOR_LAST, VEMO_BDB_CURSOR_PREV}}) {
      VLIBCBdbCursorSetType(db, first);
      int count = 0;
      while (VLIBCBdbCursorGet(db, 0, &key.data, &key.size, &value.data, &value.size) == 0) {
        VLIBCBdbCursorSetType(db, then);
        ++count;
      }
      if (VLIBCErrorCode() != VLIBC_ERR_DB_NO_MORE || count != kRecords) {
        note();
      }
    }
    for (int i = 0; i < kRecords; ++i) {
      if (VLIBCBdbGet(db, Key(i).data(), Key(i).size(), &value.data, &value.size) != 0) {
        note();
      }
    }
    if ((flags & O_ACCMODE) != O_RDONLY && VLIBCBdbSet(db, "new", 3, "v", 1) != 0) {
      note();
    }
    VLIBCBdbClose(db);
    return failure;
  }

  static constexpr int kRecords = 150;
  std::string good_;
  uint32_t page_size_ = 0;
};

TEST_F(BdbDamageTest, AFileCutAtAnyPageBoundaryFailsWithCodesAndNeverCrashes) {
  if (!kOverflowValuesReadBack) {
    GTEST_SKIP() << kOverflowFault;
  }
  const size_t pages = good_.size() / page_size_;
  ASSERT_GT(pages, 20u);
  for (size_t cut = 0; cut <= pages; ++cut) {
    for (int flags : {O_RDONLY, O_RDWR}) {
      root_.Write(kDb, good_.substr(0, cut * page_size_));
      const int result = InChild([this, flags] { return Probe(flags); });
      if (cut == 0) {
        // An empty file is an empty database: the walks find nothing.
        EXPECT_EQ(result, VLIBC_ERR_DB_NO_MORE >> 8);
      } else if (cut == pages) {
        EXPECT_EQ(result, 0);
      } else {
        // Pages past the end read as errors of the library.
        EXPECT_TRUE(result == VLIBC_ERR_DB_READ >> 8 || result == VLIBC_ERR_DB_NO_MORE >> 8)
            << "cut at page " << cut << " flags " << flags << ": " << result;
      }
    }
  }
}

// The 1.85 library trusts the contents of its pages. A flipped byte in the meta page is
// refused at open; elsewhere most flips go unnoticed (they change a value or unused
// bytes) or are reported, but a flipped page header or index entry can make the
// library read outside its page (SIGSEGV) or walk in a circle. Only a separate process
// can survive that: the inspection tool reads databases in a child process.
TEST_F(BdbDamageTest, FlippedBytesInEachPageAreReportedOrCrashOnlyInsideTheLibrary) {
  const size_t pages = good_.size() / page_size_;
  std::map<std::string, int> outcomes;
  for (size_t page = 0; page < pages; ++page) {
    for (uint32_t offset : {0u, 4u, 8u, 12u, 16u, 18u, 20u, 22u, page_size_ / 2, page_size_ - 1}) {
      std::string damaged = good_;
      damaged[page * page_size_ + offset] = static_cast<char>(~damaged[page * page_size_ + offset]);
      root_.Write(kDb, damaged);
      const int result = InChild([this] { return Probe(O_RDONLY); }, 5);
      if (page == 0 && (offset == 0 || offset == 4 || offset == 8)) {
        // Magic, version and page size of the meta page.
        EXPECT_EQ(result, (offset == 0 ? VLIBC_ERR_DB_FORMAT : VLIBC_ERR_OPEN) >> 8);
        EXPECT_EQ(root_.Read(kDb), damaged);
      }
      const bool known = result == 0 || result == VLIBC_ERR_DB_READ >> 8 ||
                         result == VLIBC_ERR_NOT_FOUND >> 8 ||
                         result == VLIBC_ERR_DB_NO_MORE >> 8 || result == VLIBC_ERR_OPEN >> 8 ||
                         result == VLIBC_ERR_DB_FORMAT >> 8 || result > 1000 ||
                         result == 1;  // the sanitizers' exit status after a report
      EXPECT_TRUE(known) << "page " << page << " offset " << offset << ": " << result;
      // A crash is SIGSEGV, or SIGABRT from the sanitizers' handler of it.
      ++outcomes[result == 0     ? "read in full"
                 : result < 1000 ? "failure reported"
                 : result == 1000 + SIGALRM
                     ? "library looped (ended by alarm)"
                     : "library crashed (" + std::string(strsignal(result - 1000)) + ")"];
    }
  }
  for (const auto& [outcome, count] : outcomes) {
    RecordProperty(outcome, count);
    std::printf("flipped bytes: %s: %d\n", outcome.c_str(), count);
  }
}

// A damaged length in a leaf entry makes the library hand back the record as the
// lengths say, from where it lies in the page: a record longer than the page reaches
// into whatever memory follows the library's page buffer, though not past the file.
// Every such record ends the walk with 0xB200 before anything of it is copied (the
// sanitizers' build reports any copy past the buffer). The page size comes from the
// file, which holds its words in the byte order of the machine that wrote it.
TEST_F(BdbDamageTest, ARecordLongerThanItsPageEndsTheWalkAsDamage) {
  for (int order : {4321, 1234}) {
    // The fixture's records, written in that byte order.
    std::filesystem::remove(root_.Host(kDb));
    BTREEINFO info{};
    info.lorder = order;
    VEMO_BDB writer{dbopen(root_.Host(kDb).c_str(), O_RDWR | O_CREAT, 0666, DB_BTREE, &info),
                    VEMO_BDB_CURSOR_NEXT};
    ASSERT_NE(writer.pDb, nullptr);
    for (int i = 0; i < kRecords; ++i) {
      const std::string value(i % 9 == 0 ? 5000 : 60, 'v');
      ASSERT_EQ(VLIBCBdbSet(&writer, Key(i).data(), Key(i).size(), value.data(), value.size()), 0);
    }
    ASSERT_EQ(writer.pDb->close(writer.pDb), 0);
    const std::string good = root_.Read(kDb);
    const auto number = [&good, order](size_t at, int bytes) {
      uint32_t value = 0;
      for (int i = 0; i < bytes; ++i) {
        const uint32_t byte = static_cast<unsigned char>(good[at + i]);
        value |= byte << 8 * (order == 4321 ? bytes - 1 - i : i);
      }
      return value;
    };
    const uint32_t page_size = number(8, 4);
    ASSERT_EQ(good.size() % page_size, 0u) << order;

    // A walk of the sound file reads every record, those on overflow pages too.
    const auto walk = [] {
      VEMO_BDB* db = VLIBCBdbOpen(kDb, O_RDONLY, 0);
      if (db == nullptr) {
        return VLIBCErrorCode() >> 8;
      }
      Buffer key;
      Buffer value;
      int count = 0;
      VLIBCBdbCursorSetType(db, VEMO_BDB_CURSOR_FIRST);
      while (VLIBCBdbCursorGet(db, 0, &key.data, &key.size, &value.data, &value.size) == 0) {
        VLIBCBdbCursorSetType(db, VEMO_BDB_CURSOR_NEXT);
        ++count;
      }
      const int code = VLIBCErrorCode();
      VLIBCBdbClose(db);
      return code == VLIBC_ERR_DB_NO_MORE && count == kRecords ? 0 : code >> 8;
    };
    EXPECT_EQ(InChild(walk), 0) << order;

    // Flip each byte of the key and value lengths of the first eight entries of the
    // first leaf page, where those whose key and value are both held in the page
    // (flags 0), and keep the files on which the library itself hands back a record
    // longer than the page, though shorter than the file.
    size_t leaf = 1;
    while ((number(leaf * page_size + 12, 4) & 0x02) == 0) {  // the leaf page flag
      ++leaf;
    }
    const size_t page = leaf * page_size;
    std::vector<std::string> overlong;
    const size_t slots_end =
        std::min<size_t>(page + number(page + 16, 2), page + 20 + 2 * size_t{8});
    for (size_t slot = page + 20; slot < slots_end; slot += 2) {
      const size_t entry = page + number(slot, 2);
      if (good[entry + 8] != 0) {
        continue;
      }
      for (size_t at = entry; at < entry + 8; ++at) {
        std::string damaged = good;
        damaged[at] = static_cast<char>(~damaged[at]);
        root_.Write(kDb, damaged);
        const int found = InChild(
            [&] {
              DB* db = dbopen(root_.Host(kDb).c_str(), O_RDONLY, 0, DB_BTREE, nullptr);
              DBT key;
              DBT value;
              for (unsigned flag = R_FIRST; db != nullptr && db->seq(db, &key, &value, flag) == 0;
                   flag = R_NEXT) {
                if (value.size != 5000 && key.size + value.size > page_size &&
                    key.size < damaged.size() && value.size < damaged.size()) {
                  return 1;
                }
              }
              return 0;
            },
            5);
        if (found == 1) {
          overlong.push_back(damaged);
        }
      }
    }
    ASSERT_FALSE(overlong.empty()) << order;
    for (const std::string& damaged : overlong) {
      root_.Write(kDb, damaged);
      EXPECT_EQ(InChild(walk), VLIBC_ERR_DB_READ >> 8) << order;
    }
    RecordProperty(order == 4321 ? "over-long records, big-endian file"
                                 : "over-long records, little-endian file",
                   static_cast<int>(overlong.size()));
    EXPECT_NE(root_.Syslog().find(" in a page of " + std::to_string(page_size) +
                                  " bytes, the database is damaged.\n"),
              std::string::npos)
        << order;
    std::filesystem::remove(root_.syslog_file());
  }
}

}  // namespace
