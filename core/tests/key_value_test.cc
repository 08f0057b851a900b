#include "core/key_value.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/container_handle.h"
#include "core/error.h"
#include "core/file_lock.h"
#include "test_root.h"

namespace {

using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

constexpr char kFile[] = "/etc/test.conf";

using namespace std::string_literals;

// A file of the shapes people and programs leave in these files.
const std::string kMixed =
    "# comment=1\n"
    ";semi=2\n"
    "empty=\n"
    "spaces=   \n"
    "quotes=\"\"\n"
    "padded =  \"  in quotes  \"  \n"
    "mid=a\"b\n"
    "eq=a=b=c\n"
    "dup=first\n"
    "dup=second\n"
    "dup=\n"
    "bare\n"
    " #lead=hash\n"
    "\"quoted\"=qk\n"
    "==lead=x\n"
    "crlf=win\r\n"
    "nul=before\0after\n"
    "last=end"s;

class KeyValueTest : public ::testing::Test {
 protected:
  KeyValueTest() : simulation_(root_) {}

  void Write(const std::string& contents, mode_t mode = 0644) {
    root_.Write(kFile, contents, mode);
  }
  std::string Read() { return root_.Read(kFile); }
  // The names of the files beside the test file: a rewrite leaves no temporary file.
  std::vector<std::string> Listing() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_.Host("/etc"))) {
      names.push_back(entry.path().filename());
    }
    return names;
  }

  TempRoot root_;
  ScopedSimulation simulation_;
};

TEST_F(KeyValueTest, GetKeyValueFollowsTheFormatRules) {
  Write(kMixed);
  struct Case {
    const char* key;
    int flags;
    int result;
    const char* value;  // NULL: missing, code 0x2000
  } cases[] = {
      {"empty", 0, 0, nullptr},  // nothing after '=' is no value
      {"spaces", 0, 1, ""},      // blanks after '=' are an empty value
      {"quotes", 0, 1, ""},      // so are two quotes
      {"padded", 0, 14, "  in quotes  "},
      {"mid", 0, 4, "a\"b"},
      {"eq", 0, 6, "a=b=c"},
      {"dup", 0, 6, "first"},
      {"dup", VLIBC_KEY_LAST, 7, "second"},  // the last non-empty definition
      {"dup", 0x2, 6, "first"},              // other flag bits are ignored
      {"bare", 0, 0, nullptr},
      {"# comment", 0, 0, nullptr},
      {"semi", 0, 0, nullptr},
      {"#lead", 0, 5, "hash"},  // a blank before '#' makes no comment
      {"quoted", 0, 3, "qk"},
      {"lead", 0, 2, "x"},
      {"crlf", 0, 4, "win"},
      {"nul", 0, 7, "before"},
      {"last", 0, 4, "end"},
      {"missing", 0, 0, nullptr},
      {"Dup", 0, 0, nullptr},  // keys are case-sensitive
  };
  for (const auto& c : cases) {
    char value[64] = "untouched";
    VLIBCErrorSetCode(0);
    EXPECT_EQ(VLIBCFileGetKeyValue(kFile, c.key, value, sizeof value, c.flags), c.result) << c.key;
    if (c.value == nullptr) {
      EXPECT_EQ(VLIBCErrorCode(), 0x2000) << c.key;
      EXPECT_STREQ(value, "untouched") << c.key;
    } else {
      EXPECT_STREQ(value, c.value) << c.key;
    }
  }
}

// Keys that begin with a double quote, quoted keys behind leading '=' and blanks, and
// definitions around lines longer than the reader's chunks: each key reads as the full
// parse of its line gives it.
TEST_F(KeyValueTest, GetKeyValueFindsQuotedKeysAndKeysAfterLongLines) {
  const std::string long_value(200000, 'v');
  Write(
      "\"open=1\n"
      "\"\"both\"=2\n"
      "==  \"inner\" =3\n"
      "\"\"=4\n"
      "  =5\n"
      "long=" +
      long_value + "\n" + std::string(70000, ' ') + "far=6\n" + "#far=7\n" + "\"far\"=8\n");
  const struct {
    const char* key;
    int flags;
    const char* value;  // NULL: missing
  } kCases[] = {
      {"\"open", 0, "1"},    // a quote that belongs to the key
      {"open", 0, nullptr},  // ... so the bare word is no key
      {"\"both", 0, "2"},    // an enclosing pair around a key that begins with a quote
      {"both", 0, nullptr},
      {"inner", 0, "3"},  // leading '=' and blanks, then a quoted key
      {"", 0, "4"},       // two quotes enclose the empty key
      {"far", 0, "6"},    // after a line longer than a chunk, behind 70000 blanks
      {"far", VLIBC_KEY_LAST, "8"},
  };
  for (const auto& c : kCases) {
    char value[16] = "";
    const int result = VLIBCFileGetKeyValue(kFile, c.key, value, sizeof value, c.flags);
    if (c.value == nullptr) {
      EXPECT_EQ(result, 0) << c.key;
    } else {
      EXPECT_EQ(result, 2) << c.key;
      EXPECT_STREQ(value, c.value) << c.key;
    }
  }
  std::string read(long_value.size() + 1, '\0');
  EXPECT_EQ(VLIBCFileGetKeyValue(kFile, "long", read.data(), static_cast<int>(read.size()), 0),
            static_cast<int>(read.size()));
  EXPECT_EQ(read.c_str(), long_value);
}

TEST_F(KeyValueTest, GetKeyValueBufferSizes) {
  Write("key=12345\n");
  char value[8] = "xxxxxxx";
  EXPECT_EQ(VLIBCFileGetKeyValue(kFile, "key", nullptr, 0, 0), 6);  // the length only
  EXPECT_EQ(VLIBCFileGetKeyValue(kFile, "key", value, 6, 0), 6);
  EXPECT_STREQ(value, "12345");
  std::strcpy(value, "xxxxxxx");
  EXPECT_EQ(VLIBCFileGetKeyValue(kFile, "key", value, 5, 0), -1);  // one byte short
  EXPECT_EQ(VLIBCErrorCode(), 0x0100);
  EXPECT_STREQ(value, "xxxxxxx");  // nothing copied
  EXPECT_EQ(VLIBCFileGetKeyValue(kFile, "key", value, 0, 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0100);

  // A line far longer than any buffer reads whole.
  const std::string long_value(100000, 'v');
  Write("a=1\nlong=" + long_value + "\nb=2");
  std::vector<char> big(long_value.size() + 1);
  EXPECT_EQ(VLIBCFileGetKeyValue(kFile, "long", big.data(), static_cast<int>(big.size()), 0),
            static_cast<int>(big.size()));
  EXPECT_EQ(std::string(big.data()), long_value);
  EXPECT_EQ(VLIBCFileGetKeyValue(kFile, "b", value, sizeof value, 0), 2);
}

TEST_F(KeyValueTest, GetKeyValueErrors) {
  Write("key=1\n");
  root_.MakeDir("/etc/dir");
  char value[8];
  struct Case {
    std::function<int()> call;
    int code;
  } cases[] = {
      {[&] { return VLIBCFileGetKeyValue(nullptr, "key", value, 8, 0); }, 0x0D00},
      {[&] { return VLIBCFileGetKeyValue(kFile, nullptr, value, 8, 0); }, 0x0D00},
      {[&] { return VLIBCFileGetKeyValue(kFile, "key", nullptr, 8, 0); }, 0x0D00},
      {[&] { return VLIBCFileGetKeyValue(kFile, "key", value, -1, 0); }, 0x0D00},
      {[&] { return VLIBCFileGetKeyValue(kFile, "key", value, 8, -1); }, 0x0D00},
      {[&] { return VLIBCFileGetKeyValue("/etc/missing", "key", value, 8, 0); }, 0x0900},
      {[&] { return VLIBCFileGetKeyValue("/etc/dir", "key", value, 8, 0); }, 0x0900},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    VLIBCErrorSetCode(0);
    EXPECT_EQ(cases[i].call(), -1) << "case " << i;
    EXPECT_EQ(VLIBCErrorCode(), cases[i].code) << "case " << i;
  }
}

TEST_F(KeyValueTest, SetKeyValueRewritesGoldenFiles) {
  struct Case {
    const char* name;
    std::string before;
    const char* key;
    const char* value;
    const char* format;
    std::string after;
  } cases[] = {
      {"first kept, later dropped", "a=1\ndup=x\nb=2\ndup=y\n", "dup", "z", nullptr,
       "a=1\ndup=z\nb=2\n"},
      {"own spelling of the key", "  key  = old\n", "key", "new", nullptr, "  key  =new\n"},
      {"quoted key", "\"key\"=old\n", "key", "new", nullptr, "\"key\"=new\n"},
      {"key without value", "bare\nz=1\n", "bare", "1", nullptr, "bare=1\nz=1\n"},
      {"settings format", "x=1\n", "k", "v w", VEMO_INFO_FORMAT, "x=1\nk=\"v w\"\n"},
      {"last line ended first", "a=1", "b", "2", nullptr, "a=1\nb=2\n"},
      {"empty file", "", "a", "1", nullptr, "a=1\n"},
      {"comments kept", "#a=1\n;a=2\na=3\n", "a", "4", nullptr, "#a=1\n;a=2\na=4\n"},
      {"blank before marker", " #x=1\n", "#x", "2", nullptr, " #x=2\n"},
      {"leading equals signs", "==key=1\n", "key", "2", nullptr, "==key=2\n"},
      {"CR LF", "a=1\r\nb=2\r\n", "a", "9", nullptr, "a=9\nb=2\r\n"},
      {"value is not a format", "a=1\n", "a", "100%s%n", nullptr, "a=100%s%n\n"},
      {"NUL kept", std::string("a=1\0junk\nb=2\n", 13), "b", "3", nullptr,
       std::string("a=1\0junk\nb=3\n", 13)},
      {"long line kept", "a=" + std::string(70000, 'x') + "\nb=1\n", "b", "2", nullptr,
       "a=" + std::string(70000, 'x') + "\nb=2\n"},
  };
  for (const auto& c : cases) {
    Write(c.before);
    EXPECT_EQ(VLIBCFileSetKeyValue(kFile, c.key, c.value, c.format), 1) << c.name;
    EXPECT_EQ(Read(), c.after) << c.name;
    EXPECT_EQ(Listing(), std::vector<std::string>{"test.conf"}) << c.name;
  }
}

TEST_F(KeyValueTest, SetKeyValueCreatesAMissingFile) {
  root_.MakeDir("/etc");
  EXPECT_EQ(VLIBCFileSetKeyValue(kFile, "k", "v", VEMO_INFO_FORMAT), 1);
  EXPECT_EQ(Read(), "k=\"v\"\n");
}

TEST_F(KeyValueTest, SetKeyValueErrorsLeaveTheFileAsItWas) {
  Write("a=1\n");
  root_.MakeDir("/etc/dir");
  VLIBCErrorSetCode(0);
  EXPECT_EQ(VLIBCFileSetKeyValue(kFile, nullptr, "v", nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0D00);
  EXPECT_EQ(VLIBCFileSetKeyValue(kFile, "k", nullptr, nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0D00);
  EXPECT_EQ(VLIBCFileSetKeyValue("/etc/dir", "k", "v", nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0900);
  EXPECT_EQ(VLIBCFileSetKeyValue("/missing/dir/file", "k", "v", nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0900);
  EXPECT_EQ(Read(), "a=1\n");
}

TEST_F(KeyValueTest, UnreadableFileIsNotOverwritten) {
  // Only a file that does not exist is created: one the caller may not read is left
  // alone by every writer. Run as an ordinary user, since root reads anything.
  struct Case {
    const char* name;
    std::function<int()> call;
  } cases[] = {
      {"set", [] { return VLIBCFileSetKeyValue(kFile, "k", "v", nullptr); }},
      {"set keys",
       [] {
         vemo::core::SzHash set(VLIBCSzHashAlloc(0));
         VLIBCSzHashSetValue(set.ref(), "k", "v");
         return VLIBCFileSetKeys(kFile, set.get(), nullptr, nullptr);
       }},
  };
  chmod(root_.Host("/etc").c_str(), 0777);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("secret=1\n", 0200);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) {
        _exit(2);
      }
      int result = c.call();
      _exit(result == -1 && VLIBCErrorCode() == 0x0900 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WEXITSTATUS(status) == 2) {
      GTEST_SKIP() << "cannot change to an ordinary user";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(), "secret=1\n");
    EXPECT_EQ(Listing(), std::vector<std::string>{"test.conf"});
  }
}

TEST_F(KeyValueTest, RewriteKeepsOwnerGroupAndMode) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root to give the file another owner";
  }
  Write("a=1\nb=2\n", 0600);
  ASSERT_EQ(chown(root_.Host(kFile).c_str(), 1234, 5678), 0);
  struct Case {
    const char* name;
    std::function<int()> call;
  } cases[] = {
      {"set", [] { return VLIBCFileSetKeyValue(kFile, "a", "9", nullptr); }},
      {"remove", [] { return VLIBCFileRemoveKey(kFile, "b"); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(), 1) << c.name;
    struct stat st;
    ASSERT_EQ(stat(root_.Host(kFile).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u) << c.name;
    EXPECT_EQ(st.st_gid, 5678u) << c.name;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << c.name;
  }
  EXPECT_EQ(Read(), "a=9\n");
}

TEST_F(KeyValueTest, RemoveKey) {
  Write("dup=1\n#dup=2\nbare\nx=1\ndup\n dup = 3\n");
  EXPECT_EQ(VLIBCFileRemoveKey(kFile, "dup"), 3);
  EXPECT_EQ(Read(), "#dup=2\nbare\nx=1\n");
  EXPECT_EQ(VLIBCFileRemoveKey(kFile, "bare"), 1);
  EXPECT_EQ(Read(), "#dup=2\nx=1\n");

  // Nothing to remove: the file is not rewritten and no temporary file stays.
  struct stat before;
  ASSERT_EQ(stat(root_.Host(kFile).c_str(), &before), 0);
  EXPECT_EQ(VLIBCFileRemoveKey(kFile, "dup"), 0);
  EXPECT_EQ(VLIBCErrorCode(), 0x2000);
  struct stat after;
  ASSERT_EQ(stat(root_.Host(kFile).c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(Listing(), std::vector<std::string>{"test.conf"});

  // A missing file fails without a code of its own.
  VLIBCErrorSetCode(0x1234);
  EXPECT_EQ(VLIBCFileRemoveKey("/etc/missing", "dup"), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x1234);
  EXPECT_EQ(VLIBCFileRemoveKey(kFile, nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0D00);
}

TEST_F(KeyValueTest, CheckKeyValue) {
  Write("on=YES\noff=no\nlong=" + std::string(600, 'y') + "\n");
  EXPECT_EQ(VLIBCFileCheckKeyValue(kFile, "on", "yes", 0), 1);
  EXPECT_EQ(VLIBCFileCheckKeyValue(kFile, "off", "yes", 1), 0);
  EXPECT_EQ(VLIBCFileCheckKeyValue(kFile, "missing", "yes", 1), 1);
  EXPECT_EQ(VLIBCFileCheckKeyValue(kFile, "missing", "yes", 0), 0);
  // A value too long for the 512-byte buffer cannot be read: 0, logged as a debug line.
  EXPECT_EQ(VLIBCFileCheckKeyValue(kFile, "long", std::string(600, 'y').c_str(), 1), 0);
  EXPECT_EQ(VLIBCFileCheckKeyValue("/etc/missing", "on", "yes", 1), 0);
  EXPECT_EQ(root_.Syslog(),
            "debug\tfile_check_key_value:N VLIBCFileGetKeyValue(long) failed "
            "[0x0100 file_get_key_value:N]\n"
            "debug\tfile_check_key_value:N VLIBCFileGetKeyValue(on) failed "
            "[0x0900 appliance_file:N]\n");
  EXPECT_EQ(VLIBCFileCheckKeyValue(kFile, "on", nullptr, 1), 0);
  EXPECT_EQ(VLIBCErrorCode(), 0x0D00);
}

TEST_F(KeyValueTest, GetKeysAndGetPair) {
  Write(
      "# x=0\n"
      "a=1\n"
      "b = \"two words\" \n"
      "a=again\n"
      "novalue\n"
      "=nokey\n"
      "c:3\n");
  vemo::core::SzHash all(VLIBCSzHashAlloc(512));
  EXPECT_EQ(VLIBCFileGetKeys(kFile, nullptr, all.ref(), "="), 2);
  EXPECT_STREQ(VLIBCSzHashGetValue(all.get(), "a"), "again");  // a later definition wins
  EXPECT_STREQ(VLIBCSzHashGetValue(all.get(), "b"), "two words");
  // Lines without a remainder after the first token are skipped.
  EXPECT_EQ(VLIBCSzHashGetValue(all.get(), "nokey"), nullptr);
  EXPECT_EQ(VLIBCSzHashGetValue(all.get(), "novalue"), nullptr);

  // With a list, each listed key takes its first definition.
  vemo::core::SzList keys(VLIBCSzListAlloc(512));
  VLIBCSzListPush(keys.ref(), "a");
  VLIBCSzListPush(keys.ref(), "c");
  VLIBCSzListPush(keys.ref(), "missing");
  vemo::core::SzHash listed(VLIBCSzHashAlloc(512));
  EXPECT_EQ(VLIBCFileGetKeys(kFile, keys.get(), listed.ref(), "=:"), 2);
  EXPECT_STREQ(VLIBCSzHashGetValue(listed.get(), "a"), "1");
  EXPECT_STREQ(VLIBCSzHashGetValue(listed.get(), "c"), "3");
  EXPECT_EQ(keys.get()->nItem, 3);  // the caller's list is not consumed

  vemo::core::SzHash pairs(VLIBCSzHashAlloc(512));
  EXPECT_EQ(VLIBCFileGetPair(kFile, pairs.ref()), 2);  // "=nokey" has an empty key
  EXPECT_STREQ(VLIBCSzHashGetValue(pairs.get(), "a"), "again");
  EXPECT_STREQ(VLIBCSzHashGetValue(pairs.get(), "b"), "two words");

  VLIBCErrorSetCode(0);
  EXPECT_EQ(VLIBCFileGetKeys("/etc/missing", nullptr, all.ref(), "="), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0900);
  EXPECT_EQ(VLIBCFileGetPair(kFile, nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0D00);
}

TEST_F(KeyValueTest, SetKeysReplacesRemovesAndAppendsInSlotOrder) {
  // Slots of a 31-slot hash (big-endian 4-byte groups summed, modulo 31):
  // "a" 0x61000000 = 1627389952 -> 2; "zeta" 0x7a657461 = 2053469281 -> 17;
  // "new1" 0x6e657731 = 1852143409 -> 18. So "zeta" is appended before "new1".
  Write("a=0\n#b=9\nb=1\nc=2\nb=3");
  vemo::core::SzHash set(VLIBCSzHashAlloc(512));
  VLIBCSzHashSetValue(set.ref(), "new1", "x");
  VLIBCSzHashSetValue(set.ref(), "a", "1");
  VLIBCSzHashSetValue(set.ref(), "zeta", "z");
  vemo::core::SzHash remove(VLIBCSzHashAlloc(512));
  VLIBCSzHashSetValue(remove.ref(), "b", "");
  EXPECT_EQ(VLIBCFileSetKeys(kFile, set.get(), remove.get(), nullptr), 4);
  EXPECT_EQ(Read(), "a=1\n#b=9\nc=2\nb=3\nzeta=z\nnew1=x\n");
  // The hashes are consumed: "b" was removed once, the set keeps what was appended.
  EXPECT_EQ(remove.get()->nEntry, 0);
  EXPECT_EQ(set.get()->nEntry, 2);
  EXPECT_EQ(VLIBCSzHashGetValue(set.get(), "a"), nullptr);

  // A last line without its newline keeps its value when keys are appended.
  Write("c=2");
  vemo::core::SzHash more(VLIBCSzHashAlloc(512));
  VLIBCSzHashSetValue(more.ref(), "d", "4");
  EXPECT_EQ(VLIBCFileSetKeys(kFile, more.get(), nullptr, VEMO_INFO_FORMAT), 1);
  EXPECT_EQ(Read(), "c=2\nd=\"4\"\n");

  // A missing file is created with mode 0644.
  vemo::core::SzHash fresh(VLIBCSzHashAlloc(512));
  VLIBCSzHashSetValue(fresh.ref(), "k", "v");
  EXPECT_EQ(VLIBCFileSetKeys("/etc/new.conf", fresh.get(), nullptr, nullptr), 1);
  EXPECT_EQ(root_.Read("/etc/new.conf"), "k=v\n");
  struct stat st;
  ASSERT_EQ(stat(root_.Host("/etc/new.conf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);

  EXPECT_EQ(VLIBCFileSetKeys(kFile, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0D00);
}

TEST_F(KeyValueTest, LineKeyMatch) {
  struct Case {
    const char* line;
    const char* key;
    int match;
  } cases[] = {
      {"key=1\n", "key", 1},
      {"  key  =1", "key", 1},
      {"\"key\"=1", "key", 1},
      {"key\n", "key", 1},
      {"==key=1", "key", 1},
      {"#key=1", "key", 0},
      {";key=1", "key", 0},
      {" #key=1", "#key", 1},
      {"keys=1", "key", 0},
      {"Key=1", "key", 0},
      {"", "", 1},
      {"=", "", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VLIBCFileLineKeyMatch(c.line, c.key), c.match) << c.line;
  }
  VLIBCErrorSetCode(0);
  EXPECT_EQ(VLIBCFileLineKeyMatch(nullptr, "key"), 0);
  EXPECT_EQ(VLIBCErrorCode(), 0x0D00);
}

TEST_F(KeyValueTest, InfoSetKeyValueHoldsTheSettingsLock) {
  root_.MakeDir("/tmp");
  root_.Write(VEMO_INFO_FILE, "hostname=\"old\"\n");
  EXPECT_EQ(VLIBCINFOSetKeyValue("hostname", "new"), 0);
  EXPECT_EQ(root_.Read(VEMO_INFO_FILE), "hostname=\"new\"\n");
  EXPECT_TRUE(root_.Exists("/tmp/lock/lock_vemoinfo"));

  // Another process holds the lock past the 5 seconds the setter waits.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    int locked = VLIBCFileLock(VLIBC_LOCK_VEMOINFO | LOCK_EX | LOCK_NB, 0);
    char byte = locked == 0 ? 'y' : 'n';
    (void)!write(ready[1], &byte, 1);
    sleep(8);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  EXPECT_EQ(VLIBCINFOSetKeyValue("hostname", "blocked"), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0400);
  EXPECT_EQ(root_.Read(VEMO_INFO_FILE), "hostname=\"new\"\n");
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);

  EXPECT_EQ(VLIBCINFOSetKeyValue(nullptr, "x"), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0D00);
}

TEST_F(KeyValueTest, FactorySettingsShortcuts) {
  root_.Write(VEMO_INFO_DEFAULTS_FILE,
              "maxdisks=\"8\"\n"
              "upnp=Yes\n"
              "ssh=yess\n"
              "supportraid=yes please\n"
              "supportraidgroup=no\n");
  EXPECT_EQ(VLIBCConfMaxDisksGet(), 8);
  EXPECT_EQ(VLIBCConfDefaultIsYes("upnp"), 1);
  EXPECT_EQ(VLIBCConfDefaultIsYes("ssh"), 0);  // longer than "yes"
  EXPECT_EQ(VLIBCConfDefaultIsYes("missing"), 0);
  EXPECT_EQ(VLIBCConfDefaultIsYes(nullptr), 0);
  EXPECT_EQ(VLIBCConfSupportRaid(), 1);  // the value begins with "yes"
  EXPECT_EQ(VLIBCConfSupportRaidGroup(), 0);

  // The RAID answers are kept for the life of the process.
  root_.Write(VEMO_INFO_DEFAULTS_FILE, "supportraid=no\nsupportraidgroup=yes\n");
  EXPECT_EQ(VLIBCConfSupportRaid(), 1);
  EXPECT_EQ(VLIBCConfSupportRaidGroup(), 0);

  EXPECT_EQ(VLIBCConfMaxDisksGet(), 0);
  EXPECT_EQ(root_.Syslog(),
            "err\tconf_max_disks_get:N Failed to VLIBCFileGetKeyValue("
            "/etc.defaults/vemoinfo.conf,maxdisks)\n");
}

}  // namespace
