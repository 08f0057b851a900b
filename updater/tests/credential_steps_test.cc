// Tests of the stored-credential steps: the notification password enciphered and
// re-encoded, the SMS gateway password re-encoded, and the system accounts dropped from
// the SMB password file, run by the real program in a root; and the password steps run
// in the process as the configuration flow runs them, over many random passwords.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/crypt.h"
#include "core/key_value.h"
#include "migration/credentials/credential_steps.h"
#include "migration_run_fixture.h"
#include "step_fixture.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;

constexpr char kInfo[] = "/etc/vemoinfo.conf";
constexpr char kSms[] = "/usr/vemo/etc/vemosms.conf";
constexpr char kSmbPasswd[] = "/usr/vemo/etc/private/smbpasswd";

// "secret" and "abcd" enciphered with the shared key, in Base64: exactly their cipher
// bytes. The older form of the first step also carries the zero byte after the cipher
// bytes when their count is not a multiple of three.
constexpr char kSecret[] = "pbIYxZpI";
constexpr char kAbcd[] = "OKwYOw==";
constexpr char kAbcdOlderForm[] = "OKwYOwA=";

// The cipher applied to all of `bytes` (it is its own inverse).
std::string Crypt(const std::string& bytes) {
  std::string out(bytes.size(), '\0');
  int size = static_cast<int>(out.size());
  EXPECT_EQ(VEMOBufCrypt(reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<int>(bytes.size()),
                         reinterpret_cast<unsigned char*>(out.data()), &size),
            0);
  return out;
}

std::string Base64(const std::string& bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  EXPECT_GE(VEMOEncodingBase64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()), text.data(),
                                     static_cast<int>(text.size())),
            0);
  return text.c_str();
}

// A password as older builds stored it: its cipher bytes and a zero byte, in Base64.
std::string OlderForm(const std::string& plain) {
  return Base64(Crypt(plain) + '\0');
}

// What a reader of the stored value gets with VLIBCryptSzDecrypt.
std::string Decrypt(const std::string& stored) {
  std::string plain(3 * ((stored.size() + 3) / 4) + 1, '\0');
  if (VLIBCryptSzDecrypt(stored.c_str(), plain.data(), static_cast<int>(plain.size())) == nullptr) {
    return "(no value)";
  }
  return plain.c_str();
}

using CredentialStepsTest = MigrationRunTest;

TEST_F(CredentialStepsTest, EventPasswordIsEncipheredUpToItsBuild) {
  const struct {
    int build;
    std::string before;
    std::string after;
  } cases[] = {
      // Row 8 enciphers, row 11 re-encodes in the same run.
      {2178, "hostname=\"nas\"\neventpass=\"secret\"\n",
       "hostname=\"nas\"\neventpasscrypted=\"" + std::string(kSecret) + "\"\n"},
      {2178, "eventpass=\"abcd\"\n", "eventpasscrypted=\"" + std::string(kAbcd) + "\"\n"},
      {2178, "eventpass=\"\"\nx=\"1\"\n", "x=\"1\"\neventpasscrypted=\"\"\n"},
      // Nothing after the equals sign is no password: the key stays.
      {2178, "eventpass=\n", "eventpass=\n"},
      {2179, "eventpass=\"secret\"\n", "eventpass=\"secret\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    root_.Write(kInfo, Settings(c.before));
    Migrate("before_service_start", c.build);
    EXPECT_EQ(root_.Read(kInfo), Settings(c.after));
    // A second run finds nothing more to do.
    Migrate("before_service_start", c.build);
    EXPECT_EQ(root_.Read(kInfo), Settings(c.after));
  }
}

TEST_F(CredentialStepsTest, StoredPasswordsAreReEncodedUpToTheirBuild) {
  const struct {
    int build;
    const char* event;
    std::string stored;
    std::string after;
  } cases[] = {
      {2205, "before_service_start", kAbcdOlderForm, kAbcd},
      {2205, "before_service_start", "OKwYO5oA", "OKwYO5o="},
      {2205, "all", kSecret, kSecret},
      {2206, "before_service_start", kAbcdOlderForm, kAbcdOlderForm},
      {2205, "before_network_start", kAbcdOlderForm, kAbcdOlderForm},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.build) + " " + c.event + " " + c.stored);
    root_.Write(kInfo, Settings("eventpasscrypted=\"" + c.stored + "\"\n"));
    root_.Write(kSms, "[vemosms]\npasswd=\"" + c.stored + "\"\n[other]\npasswd=keep\n");
    for (int run = 0; run < 2; ++run) {
      Migrate(c.event, c.build);
      EXPECT_EQ(root_.Read(kInfo), Settings("eventpasscrypted=\"" + c.after + "\"\n"));
      EXPECT_EQ(root_.Read(kSms), "[vemosms]\npasswd=\"" + c.after + "\"\n[other]\npasswd=keep\n");
    }
  }
}

TEST_F(CredentialStepsTest, PasswordsThatAreNotBase64StayAndFailTheRun) {
  root_.Write(kInfo, Settings("eventpasscrypted=\"not base64!\"\n"));
  root_.Write(kSms, "[vemosms]\npasswd=\"%%%%\"\n");
  EXPECT_EQ(Migrate("before_service_start", 2205), 255);
  EXPECT_EQ(root_.Read(kInfo), Settings("eventpasscrypted=\"not base64!\"\n"));
  EXPECT_EQ(root_.Read(kSms), "[vemosms]\npasswd=\"%%%%\"\n");
  EXPECT_THAT(StepLog(), HasSubstr("err\tupdater:N update config for version: 2205\n"
                                   "err\tupdater_lib:N VEMOEncodingBase64Decode failed\n"
                                   "err\tupdater:N update config for version: 2205\n"
                                   "err\tupdater_lib:N VEMOEncodingBase64Decode failed\n"));
}

// The cipher gives zero bytes anywhere. The stored value keeps them all, through the
// enciphering step and every later boot, for the notification password and for an SMS
// password stored by an older build; after a last cipher byte of zero the stored bytes
// also hold the enciphered terminator, which the reader takes as the end of the text.
TEST_F(CredentialStepsTest, PasswordsComeBackWholeWhereverTheirCipherHasZeroBytes) {
  const struct {
    std::string plain;
    std::string stored;
  } cases[] = {
      {"secret", kSecret},                        // no zero byte
      {"\xf0\x9f\x94\x91key", "AIgVyaouBg=="},    // a zero byte first
      {"mail-bo3xy", "Mrdaq/A5wgB1+Q=="},         // one in the middle
      {"secret^3M9", "pbIYxZpIAAAABw=="},         // three in the middle
      {"abcdefg3", "OKwYO5pXLABN"},               // one last, and the terminator
      {"abcdefghM", "OKwYO5pXLKcAtg=="},          // the same for every length modulo 3
      {"notify-passws", "E0KMmC+4ZO+We3b3AAw="},  //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    root_.Write(kInfo, Settings("eventpass=\"" + c.plain + "\"\n"));
    root_.Write(kSms, "[vemosms]\npasswd=\"" + OlderForm(c.plain) + "\"\n");
    const std::string info = Settings("eventpasscrypted=\"" + c.stored + "\"\n");
    const std::string sms = "[vemosms]\npasswd=\"" + c.stored + "\"\n";
    EXPECT_EQ(Migrate("before_service_start", 2178), 0);
    EXPECT_EQ(root_.Read(kInfo), info);
    EXPECT_EQ(root_.Read(kSms), sms);
    for (int boot = 0; boot < 5; ++boot) {
      EXPECT_EQ(Migrate("before_service_start", 2205), 0);
      EXPECT_EQ(root_.Read(kInfo), info);
      EXPECT_EQ(root_.Read(kSms), sms);
    }
    EXPECT_EQ(Decrypt(c.stored), c.plain);
  }
}

// The stored form of a password whose last cipher byte is zero ends with its enciphered
// terminator, which must not be zero itself: the cipher maps no byte onto itself at any
// of its 65536 positions.
TEST(StoredPasswordTest, TheEncipheredTerminatorIsNeverZero) {
  EXPECT_EQ(Crypt(std::string(65536, '\0')).find('\0'), std::string::npos);
}

// A value that no buffer of the steps holds whole, or that deciphers to a zero byte
// before its end, stays as it is; the step says why and fails.
TEST_F(CredentialStepsTest, PasswordsThatCannotBeConvertedWholeStayWithTheReason) {
  const struct {
    int build;
    std::string info;
    std::string sms;
    std::vector<std::string> log;
  } cases[] = {
      {2178,
       Settings("eventpass=\"" + std::string(3070, 'a') + "\"\n"),
       "[vemosms]\npasswd=\"" + std::string(4096, 'A') + "\"\n",
       {"err\tupdater:N update config for version: 2178\n"
        "err\tupdater_lib:N eventpass too long to store (3070 bytes), left as it is\n",
        "err\tupdater:N update config for version: 2205\n"
        "err\tupdater:N update config for version: 2205\n"
        "err\tupdater_lib:N passwd too long to read, left as it is\n"}},
      // The first cipher byte of "8EE=" deciphers to a zero byte, the second does not.
      {2205,
       Settings("eventpasscrypted=\"" + std::string(4096, 'A') + "\"\n"),
       "[vemosms]\npasswd=\"8EE=\"\n",
       {"err\tupdater:N update config for version: 2205\n"
        "err\tupdater_lib:N eventpasscrypted too long to read, left as it is\n"
        "err\tupdater:N update config for version: 2205\n"
        "err\tupdater_lib:N stored password deciphers to a zero byte, left as it is\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.build);
    root_.Write(kInfo, c.info);
    root_.Write(kSms, c.sms);
    EXPECT_EQ(Migrate("before_service_start", c.build), 255);
    EXPECT_EQ(root_.Read(kInfo), c.info);
    EXPECT_EQ(root_.Read(kSms), c.sms);
    for (const std::string& lines : c.log) {
      EXPECT_THAT(StepLog(), HasSubstr(lines));
    }
  }
}

TEST_F(CredentialStepsTest, SmbPasswdLosesSystemAccountsUpToItsBuild) {
  const std::string kept =
      "user1024:1024:AAAA:BBBB:[U          ]:LCT-00000000:\n"
      "# comment:5:\n"
      "notnum:abc:AAAA:\n"
      "huge:99999999999999999999:AAAA:\n"
      "nocolon line\n"
      "   \n"
      "empty::AAAA:\n"
      "spaced: 5:AAAA:\n"
      "signed:-5:AAAA:\n"
      "\n";
  // Every user ID up to 1023 is a system account, 1000 included.
  const std::string before =
      "root:0:AAAA:BBBB:[U          ]:LCT-00000000:\n"
      "nobody:99:AAAA:\n"
      "sys1023:1023:AAAA:\n"
      "admin:1000:AAAA:\n"
      "\t indented:5:AAAA:\n" +
      kept + "last:7:no newline";
  root_.Write(kSmbPasswd, before, 0600);
  Migrate("before_service_start", 2199);
  EXPECT_EQ(root_.Read(kSmbPasswd), before);

  for (int run = 0; run < 2; ++run) {
    Migrate("before_service_start", 2198);
    EXPECT_EQ(root_.Read(kSmbPasswd), kept);
    struct stat st;
    ASSERT_EQ(stat(root_.Host(kSmbPasswd).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
}

TEST_F(CredentialStepsTest, MissingSmbPasswdFailsTheRunQuietly) {
  std::remove(root_.Host(kSmbPasswd).c_str());
  EXPECT_EQ(Migrate("before_service_start", 2198), 255);
  EXPECT_FALSE(root_.Exists(kSmbPasswd));
  EXPECT_THAT(StepLog(), HasSubstr("err\tupdater:N update config for version: 2198\n"
                                   "err\tupdater:N update config for version: 22"));
}

// Points TMPDIR at /dev/shm, where there is one, for its lifetime: the steps sync every
// file they write, which on a disk makes ten thousand runs of them slow.
class ScopedTmpDirInMemory {
 public:
  ScopedTmpDirInMemory() {
    const char* old = std::getenv("TMPDIR");
    had_ = old != nullptr;
    old_ = had_ ? old : "";
    std::error_code ignored;
    if (std::filesystem::is_directory("/dev/shm", ignored)) {
      setenv("TMPDIR", "/dev/shm", 1);
    }
  }
  ~ScopedTmpDirInMemory() {
    if (had_) {
      setenv("TMPDIR", old_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  ScopedTmpDirInMemory(const ScopedTmpDirInMemory&) = delete;
  ScopedTmpDirInMemory& operator=(const ScopedTmpDirInMemory&) = delete;

 private:
  bool had_;
  std::string old_;
};

// Seeded random passwords in four shapes, taken in turn: no planned zero cipher byte, a
// zero cipher byte first, one to three in the middle, one last. Most have 1 to 64 bytes,
// half of them printable ASCII and half any byte but a line end; one in a hundred has
// 2900 to 4094 bytes, around the longest that the steps' buffers hold.
class PasswordSource {
 public:
  enum Shape { kPlain, kZeroFirst, kZeroInside, kZeroLast, kShapes };

  std::string Next(Shape shape) {
    const size_t length = rng_() % 100 == 0 ? 2900 + rng_() % 1195 : 1 + rng_() % 64;
    const bool ascii = rng_() % 2 == 0;
    std::string plain(length, ' ');
    for (char& c : plain) {
      c = ascii ? static_cast<char>(0x20 + rng_() % 95) : AnyByte();
    }
    if (shape == kZeroFirst) {
      Plant(plain, 0);
    } else if (shape == kZeroInside && length >= 3) {
      for (uint32_t count = 1 + rng_() % 3; count > 0; --count) {
        Plant(plain, 1 + rng_() % (length - 2));
      }
    } else if (shape == kZeroLast) {
      Plant(plain, length - 1);
    }
    return plain;
  }

 private:
  // Sets byte `at` to the one that enciphers to zero there, unless that is a line end.
  void Plant(std::string& plain, size_t at) {
    if (zero_at_[at] != '\n' && zero_at_[at] != '\r') {
      plain[at] = zero_at_[at];
    }
  }

  char AnyByte() {
    for (;;) {
      const char c = static_cast<char>(1 + rng_() % 255);
      if (c != '\n' && c != '\r') {
        return c;
      }
    }
  }

  std::mt19937 rng_{20261215};  // its outputs are fixed by the standard
  const std::string zero_at_ = Crypt(std::string(4096, '\0'));
};

std::string Hex(const std::string& bytes) {
  std::string hex;
  char digits[3];
  for (const unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", c);
    hex += digits;
  }
  return hex;
}

// The password steps in the process, as the configuration flow runs them after an
// upgrade from build 2178 and at the boots after it; the parameter is the share of the
// random passwords that one test takes, so that each stays well within its time.
class PasswordStepsTest : public ::testing::TestWithParam<int> {
 protected:
  PasswordStepsTest() { root_.MakeDir("/tmp"); }

  // One boot's password steps; the first boot also enciphers "eventpass". Returns
  // whether every step succeeded.
  static bool Boot(bool first) {
    bool ok = !first || UpdateEventPassCrypt() == 0;
    ok = UpdateEventPassReCrypt() == 0 && ok;
    return UpdateSmsPassReCrypt() == 0 && ok;
  }

  ScopedTmpDirInMemory tmpdir_;
  TempRoot root_;
  ScopedSimulation sim_{root_};
};

// What a file that held `before` holds now: "" when it holds `prefix`, a stored value
// that deciphers to `plain` and `suffix`, and that value is the one of `last` (when
// given); "left" when it is unchanged; else what is wrong.
std::string Outcome(const std::string& now, const std::string& before, const std::string& prefix,
                    const std::string& suffix, const std::string& plain, std::string& last) {
  if (now == before) {
    return "left";
  }
  if (now.size() < prefix.size() + suffix.size() || now.compare(0, prefix.size(), prefix) != 0 ||
      now.compare(now.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return "unexpected file: " + now.substr(0, 200);
  }
  const std::string stored = now.substr(prefix.size(), now.size() - prefix.size() - suffix.size());
  if (!last.empty() && stored != last) {
    return "changed at a later boot: " + last + " to " + stored;
  }
  last = stored;
  if (Decrypt(stored) != plain) {
    return "deciphers to " + Hex(Decrypt(stored));
  }
  // A password whose last cipher byte is not zero is stored as before: its cipher bytes.
  const std::string cipher = Crypt(plain);
  if (cipher.back() != '\0' && stored != Base64(cipher)) {
    return "stored in another form: " + stored;
  }
  return "";
}

constexpr int kPasswords = 10000;
constexpr int kShares = 5;

// After the enciphering step and five boots every password comes back exactly from its
// stored value, or stays in its old key with the reason logged, and only when its stored
// form is longer than the steps' buffers hold. The counts go to the test's output.
TEST_P(PasswordStepsTest, EveryPasswordComesBackWholeOrStaysWithTheReason) {
  const int first = GetParam() * kPasswords / kShares;
  const int end = first + kPasswords / kShares;
  constexpr size_t kLongestStored = 3068;  // longer ones may not fit the stored value
  const std::string info_prefix = "hostname=\"nas\"\neventpasscrypted=\"";
  const std::string sms_prefix = "[vemosms]\npasswd=\"";
  PasswordSource source;
  int exact = 0;
  int left_event = 0;
  int left_sms = 0;
  int zero_first = 0;
  int zero_inside = 0;
  int zero_last = 0;
  int longer = 0;
  for (int i = 0; i < end; ++i) {
    const std::string plain =
        source.Next(static_cast<PasswordSource::Shape>(i % PasswordSource::kShapes));
    if (i < first) {
      continue;
    }
    SCOPED_TRACE(Hex(plain));
    const std::string cipher = Crypt(plain);
    zero_first += cipher.front() == '\0';
    zero_last += cipher.back() == '\0';
    zero_inside += cipher.find('\0', 1) < cipher.size() - 1;
    longer += plain.size() > kLongestStored;

    const std::string info = "hostname=\"nas\"\neventpass=\"" + plain + "\"\n";
    const std::string sms = sms_prefix + OlderForm(plain) + "\"\n";
    root_.Write(kInfo, info);
    root_.Write(kSms, sms);
    char read[4095] = {};
    ASSERT_GT(VLIBCFileGetKeyValue(kInfo, "eventpass", read, sizeof read, 0), 0);
    ASSERT_EQ(read, plain) << "the settings file does not hold this password";

    std::string info_value;
    std::string sms_value;
    std::string info_outcome;
    std::string sms_outcome;
    for (int boot = 0; boot < 6; ++boot) {
      const bool ok = Boot(boot == 0);
      const std::string log = TakeLog(root_);
      const std::string info_now =
          Outcome(root_.Read(kInfo), info, info_prefix, "\"\n", plain, info_value);
      const std::string sms_now =
          Outcome(root_.Read(kSms), sms, sms_prefix, "\"\n", plain, sms_value);
      if (boot == 0) {
        info_outcome = info_now;
        sms_outcome = sms_now;
      }
      ASSERT_EQ(info_now, info_outcome) << "boot " << boot;
      ASSERT_EQ(sms_now, sms_outcome) << "boot " << boot;
      ASSERT_TRUE(info_now.empty() || info_now == "left") << info_now;
      ASSERT_TRUE(sms_now.empty() || sms_now == "left") << sms_now;
      ASSERT_EQ(ok, (info_now.empty() || boot > 0) && sms_now.empty()) << log;
      // The notification password is read only at the first boot, the SMS one at each.
      if ((info_now == "left" && boot == 0) || sms_now == "left") {
        ASSERT_THAT(log, HasSubstr("left as it is"));
      }
    }
    if (info_outcome == "left" || sms_outcome == "left") {
      EXPECT_GT(plain.size(), kLongestStored);
    }
    exact += info_outcome.empty() && sms_outcome.empty();
    left_event += info_outcome == "left";
    left_sms += sms_outcome == "left";
  }
  std::printf(
      "passwords %d to %d of %d (cipher bytes with a zero first: %d, inside: %d, last: %d): "
      "%d came back exactly in both keys; left in their old key with the reason logged: %d "
      "notification and %d SMS passwords, of the %d longer than %zu bytes\n",
      first, end - 1, kPasswords, zero_first, zero_inside, zero_last, exact, left_event, left_sms,
      longer, kLongestStored);
}

INSTANTIATE_TEST_SUITE_P(Shares, PasswordStepsTest, ::testing::Range(0, kShares));

}  // namespace
}  // namespace vemo::testing
