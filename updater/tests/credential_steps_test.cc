// Black-box tests of the stored-credential steps: the notification password enciphered
// and re-encoded, the SMS gateway password re-encoded, and the system accounts dropped
// from the SMB password file.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migration_run_fixture.h"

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

}  // namespace
}  // namespace vemo::testing
