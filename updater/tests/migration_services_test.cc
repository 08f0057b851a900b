// The service configuration steps: each step's edge cases run in the process against a
// simulated root, and the updater's configuration flow run as the appliance's boot runs
// it, on an appliance holding an older build's configuration, compared file by file.
#include "migration/services/service_steps.h"
#include "migration/time/time_steps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migration_run_fixture.h"
#include "test_root.h"
#include "updater/migration.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr char kCommunityLine[] = "rocommunity vsnm localhost\n";
constexpr char kTftpFile[] = "/usr/vemo/etc/services.d/vemo_tftpsys.sc";
// The TFTP service section, in the slot order of its keys.
const std::string kTftp =
    "[TFTP]\ndesc=\"TFTP\"\ntitle=\"TFTP\"\nport_forward=\"yes\"\n"
    "title_key=\"firewall:firewall_service_opt_tftp\"\ndst.ports=\"69/udp\"\n"
    "desc_key=\"firewall:firewall_service_desc_tftp\"\n";

// The stand-in of the appliance's busybox: runs the applet named by its first argument
// from the host.
void WriteBusybox(const TempRoot& root) {
  root.Write("/bin/busybox", "#!/bin/sh\nexec \"$@\"\n", 0755);
}

class ServiceStepTest : public ::testing::Test {
 protected:
  // The named locks live in "/tmp/lock".
  ServiceStepTest() { root_.MakeDir("/tmp"); }

  // The captured syslog with the root's path left out; the capture starts anew.
  std::string TakeLog() {
    std::string log = root_.Syslog();
    for (size_t at; (at = log.find(root_.root())) != std::string::npos;) {
      log.erase(at, root_.root().size());
    }
    fs::remove(root_.syslog_file());
    return log;
  }

  TempRoot root_;
  ScopedSimulation sim_{root_};
};

TEST_F(ServiceStepTest, UnlinkStepsTakeAMissingFileAsRemoved) {
  const struct {
    int (*step)();
    const char* path;
    const char* done;
    const char* failed;
  } steps[] = {
      {UpdateUnlinkManUtil, "/usr/vemo/etc/manutil.conf",
       "err\tupdater_lib:N UpdateUnlinkManUtil, err: 0\n",
       "err\tupdater_lib:N Failed to update [/usr/vemo/etc/manutil.conf], errno=Is a directory\n"
       "err\tupdater_lib:N UpdateUnlinkManUtil, err: -1\n"},
      {UpdateUnlinkOldPHPConf, "/usr/vemo/etc/php.ini",
       "err\tupdater_lib:N UpdateUnlinkOldPHPConf, err: 0\n",
       "err\tupdater_lib:N Failed to remove /usr/vemo/etc/php.ini, errno=(Is a directory)\n"
       "err\tupdater_lib:N UpdateUnlinkOldPHPConf, err: -1\n"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.path);
    root_.Write(s.path, "old\n");
    EXPECT_EQ(s.step(), 0);
    EXPECT_FALSE(root_.Exists(s.path));
    EXPECT_EQ(s.step(), 0);
    EXPECT_EQ(TakeLog(), std::string(s.done) + s.done);

    root_.MakeDir(s.path);
    EXPECT_EQ(s.step(), -1);
    EXPECT_TRUE(root_.Exists(s.path));
    EXPECT_EQ(TakeLog(), s.failed);
  }
}

TEST_F(ServiceStepTest, CrontabLosesTheObsoleteLinesOnly) {
  const std::string kKept =
      "SHELL=/bin/sh\n"
      "0 3 * * * root /usr/vemo/bin/backup_run\n";
  const struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"without the lines", kKept, kKept},
      {"empty", "", ""},
      {"only the two lines",
       "0 0 * * * root /usr/bin/vacuumdb -a\n10 0 * * * root /bin/rm -f /var/log/*.html\n", ""},
      {"mixed, last line unterminated",
       "#vacuumdb is gone\n" + kKept + "10 0 * * * root /bin/rm -f /var/log/*.html\n" +
           "5 1 * * * root vacuumdb",
       kKept},
      // The pattern is grep's: the asterisk is literal, the dot any character.
      {"near misses",
       "/bin/rm -f /var/log/x.html\n/bin/rm -f /var/log/*.html.gz\n/bin/rm -f /var/log/*_html\n",
       "/bin/rm -f /var/log/x.html\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root_.Write("/etc/crontab", c.before, 0600);
    ASSERT_EQ(chown(root_.Host("/etc/crontab").c_str(), 1234, 5678), 0);
    EXPECT_EQ(UpdateCrondConf(), 0);
    EXPECT_EQ(root_.Read("/etc/crontab"), c.after);
    struct stat st;
    ASSERT_EQ(stat(root_.Host("/etc/crontab").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
    // Nothing is left beside it or in "/tmp".
    EXPECT_EQ(ApplianceFiles(root_),
              (std::map<std::string, std::string>{{"/etc/crontab", c.after}}));
    EXPECT_EQ(TakeLog(), "err\tupdater_lib:N UpdateCrondConf\n");
  }
}

TEST_F(ServiceStepTest, CrontabMissingOrUnreadableIsLeftAlone) {
  EXPECT_EQ(UpdateCrondConf(), 0);
  EXPECT_FALSE(root_.Exists("/etc/crontab"));
  EXPECT_EQ(TakeLog(), "err\tupdater_lib:N UpdateCrondConf\n");

  root_.MakeDir("/etc/crontab");
  EXPECT_EQ(UpdateCrondConf(), 0);
  EXPECT_TRUE(fs::is_directory(root_.Host("/etc/crontab")));
  EXPECT_EQ(TakeLog(),
            "err\tupdater_lib:N Failed to remove vacuumdb from crontab.\n"
            "err\tupdater_lib:N Failed to remove \"rm -f /var/log/\\*.html\" from crontab.\n"
            "err\tupdater_lib:N UpdateCrondConf\n");
}

TEST_F(ServiceStepTest, CertificateMovesToTheIntermediateDirectory) {
  EXPECT_EQ(UpdateServerCACertPath(), 0);
  EXPECT_TRUE(ApplianceFiles(root_).empty());

  root_.Write("/usr/vemo/apache/conf/server-ca.crt", "CERT\n");
  EXPECT_EQ(UpdateServerCACertPath(), 0);
  EXPECT_EQ(ApplianceFiles(root_),
            (std::map<std::string, std::string>{
                {"/usr/vemo/etc/ssl/ssl.intercrt/server-ca.crt", "CERT\n"}}));

  // A file where the directory belongs: the certificate stays where it is.
  fs::remove_all(root_.Host("/usr/vemo/etc/ssl"));
  root_.Write("/usr/vemo/etc/ssl", "");
  root_.Write("/usr/vemo/apache/conf/server-ca.crt", "CERT\n");
  TakeLog();
  EXPECT_EQ(UpdateServerCACertPath(), -1);
  EXPECT_EQ(root_.Read("/usr/vemo/apache/conf/server-ca.crt"), "CERT\n");
  EXPECT_THAT(TakeLog(), HasSubstr("updater_lib:N '/bin/mkdir' -p "
                                   "'/usr/vemo/etc/ssl/ssl.intercrt' failed.(errno:"));
}

TEST_F(ServiceStepTest, AlternatePortSitesInheritRewriteRules) {
  WriteBusybox(root_);
  // Without either site directory busybox does not run.
  EXPECT_EQ(UpdateApacheAltPortConf(), 0);
  EXPECT_EQ(TakeLog(), "");

  // With one of them, find complains about the other and the edit is still made.
  root_.Write("/usr/vemo/etc/sites-enabled/a b.alt_port.conf", "RewriteEngine on\nX\n");
  root_.Write("/usr/vemo/etc/sites-enabled/main.conf", "RewriteEngine on\n");
  EXPECT_EQ(UpdateApacheAltPortConf(), 0);
  EXPECT_EQ(root_.Read("/usr/vemo/etc/sites-enabled/a b.alt_port.conf"),
            "RewriteEngine on\nRewriteOptions Inherit\nX\n");
  EXPECT_EQ(root_.Read("/usr/vemo/etc/sites-enabled/main.conf"), "RewriteEngine on\n");
  EXPECT_EQ(TakeLog(), "err\tupdater_lib:N Fail to UpdateApacheAltPortConf\n");
}

// The permission bits of the root's file, or -1 when nothing is there.
int ModeOf(const TempRoot& root, const std::string& path) {
  struct stat st;
  return lstat(root.Host(path).c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// The mode "mkdir -p" gives a folder under the process's umask.
int FolderMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<int>(0777 & ~mask);
}

TEST_F(ServiceStepTest, CertificateKeepsItsModeAndALinkIsRemovedNotFollowed) {
  // The copy has the mode cp gives it; the folders are those of mkdir -p.
  root_.Write("/usr/vemo/apache/conf/server-ca.crt", "CERT\n", 0640);
  EXPECT_EQ(UpdateServerCACertPath(), 0);
  EXPECT_EQ(ModeOf(root_, "/usr/vemo/etc/ssl/ssl.intercrt/server-ca.crt"), 0640);
  EXPECT_EQ(ModeOf(root_, "/usr/vemo/etc/ssl/ssl.intercrt"), FolderMode());
  EXPECT_EQ(ModeOf(root_, "/usr/vemo/apache/conf/server-ca.crt"), -1);

  // A certificate there already keeps its mode, as cp leaves it, and gets the content.
  ASSERT_EQ(chmod(root_.Host("/usr/vemo/etc/ssl/ssl.intercrt/server-ca.crt").c_str(), 0600), 0);
  root_.Write("/usr/vemo/apache/conf/server-ca.crt", "NEWER CERT\n", 0644);
  EXPECT_EQ(UpdateServerCACertPath(), 0);
  EXPECT_EQ(root_.Read("/usr/vemo/etc/ssl/ssl.intercrt/server-ca.crt"), "NEWER CERT\n");
  EXPECT_EQ(ModeOf(root_, "/usr/vemo/etc/ssl/ssl.intercrt/server-ca.crt"), 0600);

  // The old certificate as a link: its target's content is copied, the link removed,
  // the target (named absolutely, so beneath the root) left alone.
  root_.Write("/etc/ssl/ca.pem", "LINKED CERT\n");
  ASSERT_EQ(symlink("/etc/ssl/ca.pem", root_.Host("/usr/vemo/apache/conf/server-ca.crt").c_str()),
            0);
  EXPECT_EQ(UpdateServerCACertPath(), 0);
  EXPECT_EQ(root_.Read("/usr/vemo/etc/ssl/ssl.intercrt/server-ca.crt"), "LINKED CERT\n");
  EXPECT_EQ(ModeOf(root_, "/usr/vemo/apache/conf/server-ca.crt"), -1);
  EXPECT_EQ(root_.Read("/etc/ssl/ca.pem"), "LINKED CERT\n");

  // A certificate that cannot be read is reported as the copy's failure and stays.
  fs::remove_all(root_.Host("/usr/vemo/etc/ssl/ssl.intercrt/server-ca.crt"));
  root_.MakeDir("/usr/vemo/etc/ssl/ssl.intercrt/server-ca.crt");
  root_.Write("/usr/vemo/apache/conf/server-ca.crt", "CERT\n");
  TakeLog();
  EXPECT_EQ(UpdateServerCACertPath(), -1);
  EXPECT_EQ(root_.Read("/usr/vemo/apache/conf/server-ca.crt"), "CERT\n");
  EXPECT_THAT(TakeLog(),
              HasSubstr("updater_lib:N '/bin/cp' '/usr/vemo/apache/conf/server-ca.crt' "
                        "'/usr/vemo/etc/ssl/ssl.intercrt/server-ca.crt' failed.(errno:"));
}

TEST_F(ServiceStepTest, MailBackupCopiesWhatThereIsWithItsMode) {
  constexpr char kOldConf[] = "/usr/vemo/etc/packages/Mailkeeper/OldConf";
  root_.Write("/usr/vemo/postcentral/etc/aliases", "postmaster: root\n", 0600);
  root_.Write("/usr/vemo/postcentral/etc/main.cf", "myhostname = nas\n", 0644);
  // No master.cf, no dovecot.conf: nothing is said, as cp's exit status was not.
  EXPECT_EQ(BackupMailkeeperOldConf(), 0);
  EXPECT_EQ(TakeLog(), "");
  EXPECT_EQ(root_.Read(std::string(kOldConf) + "/aliases"), "postmaster: root\n");
  EXPECT_EQ(ModeOf(root_, std::string(kOldConf) + "/aliases"), 0600);
  EXPECT_EQ(ModeOf(root_, std::string(kOldConf) + "/main.cf"), 0644);
  EXPECT_EQ(ModeOf(root_, kOldConf), FolderMode());
  EXPECT_FALSE(root_.Exists(std::string(kOldConf) + "/master.cf"));

  // Run again with the folder there: the copies are made again, each keeping its mode.
  ASSERT_EQ(chmod(root_.Host(std::string(kOldConf) + "/main.cf").c_str(), 0640), 0);
  root_.Write("/usr/vemo/postcentral/etc/main.cf", "myhostname = nas2\n", 0644);
  EXPECT_EQ(BackupMailkeeperOldConf(), 0);
  EXPECT_EQ(root_.Read(std::string(kOldConf) + "/main.cf"), "myhostname = nas2\n");
  EXPECT_EQ(ModeOf(root_, std::string(kOldConf) + "/main.cf"), 0640);
  EXPECT_EQ(std::distance(fs::directory_iterator(root_.Host(kOldConf)), fs::directory_iterator()),
            2);
  EXPECT_EQ(TakeLog(), "");

  // A file where the folder belongs: the folder's failure is logged, nothing is copied.
  fs::remove_all(root_.Host("/usr/vemo/etc/packages"));
  root_.Write("/usr/vemo/etc/packages", "");
  EXPECT_EQ(BackupMailkeeperOldConf(), 0);
  EXPECT_EQ(TakeLog(), "err\tupdater_lib:N backup aliases failed.\n");
  EXPECT_EQ(root_.Read("/usr/vemo/etc/packages"), "");
}

TEST_F(ServiceStepTest, SiteEditsMatchFindAndSed) {
  // Both site folders, a subfolder, files with the rule several times, without it and
  // without a final line break, links to a site file and to a folder (neither followed).
  const std::string sites[] = {"/usr/vemo/etc/sites-available", "/usr/vemo/etc/sites-enabled"};
  for (const std::string& base : {std::string("/edited"), std::string("/by_sed")}) {
    for (const std::string& site : sites) {
      const std::string dir = base + site;
      root_.Write(dir + "/a.alt_port.conf",
                  "RewriteEngine on\nRewriteEngine onRewriteEngine on # x\nRewriteEngine off\n",
                  0600);
      root_.Write(dir + "/deep/b.alt_port", "Listen 1\nRewriteEngine on", 0640);
      root_.Write(dir + "/.hidden.alt_port.x", "RewriteEngine on\n");
      root_.Write(dir + "/plain.alt_port.conf", "Listen 2\n");
      root_.Write(dir + "/main.conf", "RewriteEngine on\n");
      root_.Write(base + "/outside.conf", "RewriteEngine on\n");
      ASSERT_EQ(symlink((base + "/outside.conf").c_str(),
                        root_.Host(dir + "/link.alt_port.conf").c_str()),
                0);
      ASSERT_EQ(symlink(base.c_str(), root_.Host(dir + "/up.alt_port").c_str()), 0);
    }
  }
  fs::rename(root_.Host("/edited/usr"), root_.Host("/usr"));
  EXPECT_EQ(UpdateApacheAltPortConf(), 0);
  EXPECT_EQ(TakeLog(), "");
  ASSERT_EQ(std::system(("find '" + root_.Host("/by_sed" + sites[0]) + "' '" +
                         root_.Host("/by_sed" + sites[1]) +
                         "' -type f -name '*.alt_port*' -exec sed -i "
                         "'s/RewriteEngine on/RewriteEngine on\\nRewriteOptions Inherit/g' {} ';'")
                            .c_str()),
            0);
  for (const std::string& site : sites) {
    for (const char* file : {"/a.alt_port.conf", "/deep/b.alt_port", "/.hidden.alt_port.x",
                             "/plain.alt_port.conf", "/main.conf"}) {
      SCOPED_TRACE(site + file);
      EXPECT_EQ(root_.Read(site + file), root_.Read("/by_sed" + site + file));
      EXPECT_EQ(ModeOf(root_, site + file), ModeOf(root_, "/by_sed" + site + file));
    }
    EXPECT_EQ(ModeOf(root_, site + "/link.alt_port.conf"), 0777);
  }
  EXPECT_EQ(root_.Read("/edited/outside.conf"), "RewriteEngine on\n");
  EXPECT_EQ(root_.Read("/usr/vemo/etc/sites-enabled/deep/b.alt_port"),
            "Listen 1\nRewriteEngine on\nRewriteOptions Inherit");
}

TEST_F(ServiceStepTest, PackageStartScriptsGoWhenThePackageIsInstalled) {
  const struct {
    const char* name;
    std::vector<std::string> scripts;
    std::vector<std::string> packages;  // "/var/packages/<name>" directories
    int result;
    std::vector<std::string> left;
  } cases[] = {
      {"installed", {"foo.sh"}, {"foo"}, 0, {}},
      {"not installed", {"foo.sh"}, {}, 0, {"foo.sh"}},
      {"blanks and quotes", {"my 'pkg\" $(x).sh", "bar.sh"}, {"my 'pkg\" $(x)"}, 0, {"bar.sh"}},
      {"empty directory", {}, {}, -1, {}},
      // ".sh" is not matched by "*.sh"; "foo.shx" and "foo" neither.
      {"no script", {".sh", "foo.shx", "foo"}, {"", "foo"}, -1, {".sh", "foo", "foo.shx"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_.Host("/usr/local"));
    fs::remove_all(root_.Host("/var"));
    root_.MakeDir("/usr/local/etc/rc.d");
    for (const std::string& script : c.scripts) {
      root_.Write("/usr/local/etc/rc.d/" + script, "#!/bin/sh\n", 0755);
    }
    for (const std::string& package : c.packages) {
      root_.MakeDir("/var/packages/" + package);
    }
    EXPECT_EQ(UpdatePackageRcScripts(), c.result);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(root_.Host("/usr/local/etc/rc.d"))) {
      left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(TakeLog(), "");
  }
  fs::remove_all(root_.Host("/usr/local"));
  EXPECT_EQ(UpdatePackageRcScripts(), -1);
}

TEST_F(ServiceStepTest, SnmpCommunityAppendedOrAlone) {
  const struct {
    const char* settings;
    const char* before;  // nullptr: no snmpd.conf
    std::string after;
  } cases[] = {
      {"runsnmpd=\"yes\"\n", "syscontact admin\n",
       std::string("syscontact admin\n\n") + kCommunityLine},
      {"runsnmpd=\"YES\"\n", nullptr, std::string("\n") + kCommunityLine},
      {"runsnmpd=\"no\"\n", "syscontact admin\n", kCommunityLine},
      {"", "syscontact admin\n", kCommunityLine},
      {"runsnmpd=\"no\"\n", nullptr, kCommunityLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    fs::remove_all(root_.Host("/usr/vemo"));
    root_.MakeDir("/usr/vemo/etc");
    root_.Write("/etc/vemoinfo.conf", c.settings);
    if (c.before != nullptr) {
      root_.Write("/usr/vemo/etc/snmpd.conf", c.before, 0640);
    }
    EXPECT_EQ(UpdateSnmpdConf(), 0);
    EXPECT_EQ(root_.Read("/usr/vemo/etc/snmpd.conf"), c.after);
    struct stat st;
    ASSERT_EQ(stat(root_.Host("/usr/vemo/etc/snmpd.conf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.before != nullptr ? 0640u : 0644u);
    EXPECT_EQ(std::distance(fs::directory_iterator(root_.Host("/usr/vemo/etc")),
                            fs::directory_iterator()),
              1);
    EXPECT_EQ(TakeLog(), "");
  }

  for (const char* settings : {"runsnmpd=yes\n", "runsnmpd=no\n"}) {
    fs::remove_all(root_.Host("/usr/vemo"));
    root_.Write("/etc/vemoinfo.conf", settings);
    root_.MakeDir("/usr/vemo/etc/snmpd.conf");
    EXPECT_EQ(UpdateSnmpdConf(), -1);
    EXPECT_THAT(TakeLog(), HasSubstr("err\tupdater_lib:N fail to open [runsnmpd]! errno="));
  }
}

TEST_F(ServiceStepTest, RecycleBinSwitchBecomesShareFlags) {
  // "no": the switch is simply removed.
  root_.Write("/etc/vemoinfo.conf", "a=\"1\"\ncifs_recycle_bin_enabled=\"no\"\nb=\"2\"\n");
  root_.Write("/usr/vemo/etc/share.conf", "[music]\n\tpath=\"/volume1/music\"\n");
  EXPECT_EQ(UpdateRecycleBinConf(), 0);
  EXPECT_EQ(root_.Read("/etc/vemoinfo.conf"), "a=\"1\"\nb=\"2\"\n");
  EXPECT_EQ(root_.Read("/usr/vemo/etc/share.conf"), "[music]\n\tpath=\"/volume1/music\"\n");

  // "yes" with hundreds of shares, one of them without any entry.
  std::string shares = "[empty]\n";
  std::string flagged = "[empty]\n\trecyclebin=\"yes\"\n";
  for (int i = 0; i < 200; ++i) {
    const std::string name = "share " + std::to_string(i);
    shares += "[" + name + "]\n\tpath=\"/volume1/" + name + "\"\n";
    flagged += "[" + name + "]\n\trecyclebin=\"yes\"\n\tpath=\"/volume1/" + name + "\"\n";
  }
  root_.Write("/etc/vemoinfo.conf", "cifs_recycle_bin_enabled=\"yes\"\n");
  root_.Write("/usr/vemo/etc/share.conf", shares);
  EXPECT_EQ(UpdateRecycleBinConf(), 0);
  EXPECT_EQ(root_.Read("/etc/vemoinfo.conf"), "enable_homeshare_recyclebin=\"yes\"\n");
  EXPECT_TRUE(root_.Read("/usr/vemo/etc/share.conf") == flagged);
  EXPECT_EQ(TakeLog(), "");

  // Without a share list only "home" is switched.
  fs::remove(root_.Host("/usr/vemo/etc/share.conf"));
  root_.Write("/etc/vemoinfo.conf", "cifs_recycle_bin_enabled=\"YES\"\n");
  EXPECT_EQ(UpdateRecycleBinConf(), 0);
  EXPECT_EQ(root_.Read("/etc/vemoinfo.conf"), "enable_homeshare_recyclebin=\"yes\"\n");
  EXPECT_FALSE(root_.Exists("/usr/vemo/etc/share.conf"));

  // A share list that cannot be read: the switch stays.
  root_.MakeDir("/usr/vemo/etc/share.conf");
  root_.Write("/etc/vemoinfo.conf", "cifs_recycle_bin_enabled=\"yes\"\n");
  EXPECT_EQ(UpdateRecycleBinConf(), -1);
  EXPECT_EQ(root_.Read("/etc/vemoinfo.conf"), "cifs_recycle_bin_enabled=\"yes\"\n");
  EXPECT_THAT(TakeLog(), HasSubstr("err\tupdater_lib:N Upgrade recycle bin conf failed. [0x0900 "));
}

TEST_F(ServiceStepTest, SmbProtocolCeilingRemovedFromBothFiles) {
  constexpr char kDefaults[] = "/usr/vemo/etc.defaults/smb.conf";
  constexpr char kUser[] = "/usr/vemo/etc/smb.conf";
  const std::string kUntouched =
      "# shares\n[global]\n  workgroup = HOME  \n\tserver max protocol=smb3\n[homes]\n\tmax "
      "protocol=smb1\n";
  const struct {
    const char* name;
    const char* defaults;  // nullptr: missing
    std::string user;
    int result;
    const char* defaults_after;
    std::string user_after;
    std::string log;
  } cases[] = {
      {"both", "[global]\n\tmax protocol=smb2\n", "[global]\n  max protocol   =  smb2  \n[homes]\n",
       0, "[global]\n", "[global]\n[homes]\n", ""},
      {"none to remove", "[global]\nworkgroup = HOME\n", kUntouched, 0,
       "[global]\nworkgroup = HOME\n", kUntouched, ""},
      // Keys are compared as written.
      {"other case", "[global]\nMax Protocol = smb2\n", kUntouched, 0,
       "[global]\nMax Protocol = smb2\n", kUntouched, ""},
      // An empty [global] holds no ceiling to remove.
      {"empty [global]", "[global]\n", "[global]\n[homes]\n", 0, "[global]\n",
       "[global]\n[homes]\n", ""},
      {"defaults without [global]", "[homes]\n\tmax protocol=smb2\n",
       "[global]\n\tmax protocol=smb2\n", -1, "[homes]\n\tmax protocol=smb2\n", "[global]\n",
       "err\tupdater_lib:N VLIBCFileGetSection(/usr/vemo/etc.defaults/smb.conf, global) fail "},
      {"defaults missing", nullptr, "[global]\n\tmax protocol=smb2\n", -1, nullptr, "[global]\n",
       "err\tupdater_lib:N VLIBCFileGetSection(/usr/vemo/etc.defaults/smb.conf, global) fail "
       "(No such file or directory)[0x0900 appliance_file:N]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_.Host("/usr/vemo"));
    if (c.defaults != nullptr) {
      root_.Write(kDefaults, c.defaults);
    }
    root_.Write(kUser, c.user);
    EXPECT_EQ(MigrateCheckSmbMaxProtocol(), c.result);
    EXPECT_EQ(root_.Exists(kDefaults), c.defaults_after != nullptr);
    if (c.defaults_after != nullptr) {
      EXPECT_EQ(root_.Read(kDefaults), c.defaults_after);
    }
    EXPECT_EQ(root_.Read(kUser), c.user_after);
    EXPECT_THAT(TakeLog(), ::testing::StartsWith(c.log));
  }
}

TEST_F(ServiceStepTest, TftpServiceDefinition) {
  // Written into a new file; a second run rewrites the section the same.
  EXPECT_EQ(UpdateTftpFirewallService(), 0);
  EXPECT_EQ(root_.Read(kTftpFile), "\n" + kTftp);
  EXPECT_EQ(UpdateTftpFirewallService(), 0);
  EXPECT_EQ(root_.Read(kTftpFile), "\n" + kTftp);

  // An earlier definition is replaced, the file's other services stay.
  root_.Write(kTftpFile,
              "[TFTP]\ndesc=\"old\"\ntitle=\"old\"\ndst.ports=\"70/udp\"\n"
              "[echo]\ndesc=\"Echo\"\ntitle=\"Echo\"\ndst.ports=\"7/tcp\"\n");
  EXPECT_EQ(UpdateTftpFirewallService(), 0);
  EXPECT_EQ(root_.Read(kTftpFile),
            kTftp + "[echo]\ndesc=\"Echo\"\ntitle=\"Echo\"\ndst.ports=\"7/tcp\"\n");
  TakeLog();

  // Another firewall service holding port 69 over UDP: refused, nothing written.
  fs::remove(root_.Host(kTftpFile));
  root_.Write("/usr/vemo/etc/services.d/boot.sc",
              "[bootsvc]\ndesc=\"Boot\"\ntitle=\"Boot\"\ndst.ports=\"67:69/udp\"\n");
  EXPECT_EQ(UpdateTftpFirewallService(), -1);
  EXPECT_FALSE(root_.Exists(kTftpFile));
  const std::string log = TakeLog();
  EXPECT_THAT(log, HasSubstr("Port conflict with existing ports! (port: 69/udp)"));
  EXPECT_THAT(log, HasSubstr("err\tupdater_lib:N set section fail! (vemo_tftpsys.sc, "));

  // A file where the directory belongs.
  fs::remove_all(root_.Host("/usr/vemo/etc/services.d"));
  root_.Write("/usr/vemo/etc/services.d", "");
  EXPECT_EQ(UpdateTftpFirewallService(), -1);
  EXPECT_EQ(root_.Read("/usr/vemo/etc/services.d"), "");
  EXPECT_THAT(TakeLog(), HasSubstr("err\tupdater_lib:N set section fail! (vemo_tftpsys.sc, "));
}

// The configuration flow on an appliance that holds an older build's configuration.
class ServiceMigrationFlowTest : public ::testing::Test {
 protected:
  static constexpr char kCrontab[] =
      "SHELL=/bin/sh\n"
      "0 0 * * * root /usr/bin/vacuumdb -a\n"
      "0 3 * * * root /usr/vemo/bin/backup_run\n"
      "10 0 * * * root /bin/rm -f /var/log/*.html\n";
  static constexpr char kAltPortSite[] = "/usr/vemo/etc/sites-available/photo.alt_port.conf";
  static constexpr char kOldConf[] = "/usr/vemo/etc/packages/Mailkeeper/OldConf/";

  // The files of the older build, busybox beside them, on the baseline appliance.
  static std::map<std::string, std::string> OldFiles() {
    std::map<std::string, std::string> files = {
        {"/etc/vemoinfo.conf",
         WithBaseline("/etc/vemoinfo.conf",
                      "runsnmpd=\"yes\"\ncifs_recycle_bin_enabled=\"yes\"\n")},
        {"/etc/crontab", kCrontab},
        {"/usr/vemo/etc/manutil.conf", "manual\n"},
        {"/usr/vemo/etc/php.ini", "[PHP]\n"},
        {"/usr/vemo/apache/conf/server-ca.crt", "CA CERT\n"},
        {kAltPortSite, "RewriteEngine on\nRewriteRule ^/$ /photo/\n"},
        {"/usr/vemo/etc/sites-available/photo.conf", "RewriteEngine on\n"},
        {"/usr/vemo/etc/sites-enabled/photo.conf", "RewriteEngine on\n"},
        {"/usr/local/etc/rc.d/foo.sh", "#!/bin/sh\n"},
        {"/usr/local/etc/rc.d/bar.sh", "#!/bin/sh\n"},
        {"/var/packages/foo/INFO", "package=\"foo\"\n"},
        {"/usr/vemo/etc/snmpd.conf", "syscontact admin\n"},
        {"/usr/vemo/etc/share.conf", "[music]\n\tpath=\"/volume1/music\"\n"},
        {"/usr/vemo/postcentral/etc/aliases", "postmaster: root\n"},
        {"/usr/vemo/postcentral/etc/main.cf", "myhostname = nas\n"},
        {"/usr/vemo/postcentral/etc/master.cf", "smtp inet n - n - - smtpd\n"},
        {"/usr/vemo/etc.defaults/smb.conf", "[global]\n\tmax protocol=smb2\n\tworkgroup=HOME\n"},
        {"/usr/vemo/etc/smb.conf",
         "[global]\n\tmax protocol=smb2\n\tworkgroup=HOME\n[homes]\n\tbrowseable=no\n"},
        {"/bin/busybox", "#!/bin/sh\nexec \"$@\"\n"},
    };
    files.insert(BaselineFiles().begin(), BaselineFiles().end());
    return files;
  }

  // What a run at "before_service_start" for the installed build `build` leaves, on the
  // first boot and on every later one alike.
  static std::map<std::string, std::string> Expected(unsigned build) {
    std::map<std::string, std::string> files = OldFiles();
    // The checks of every boot.
    files.erase("/usr/vemo/etc/manutil.conf");
    files.erase("/usr/vemo/etc/php.ini");
    files["/etc/crontab"] = "SHELL=/bin/sh\n0 3 * * * root /usr/vemo/bin/backup_run\n";
    files["/usr/vemo/etc.defaults/smb.conf"] = "[global]\n\tworkgroup=HOME\n";
    files["/usr/vemo/etc/smb.conf"] = "[global]\n\tworkgroup=HOME\n[homes]\n\tbrowseable=no\n";
    if (build <= 2170) {
      files.erase("/usr/vemo/apache/conf/server-ca.crt");
      files["/usr/vemo/etc/ssl/ssl.intercrt/server-ca.crt"] = "CA CERT\n";
    }
    // The option line and the community line are added once: later boots find them.
    if (build <= 2177) {
      files[kAltPortSite] = "RewriteEngine on\nRewriteOptions Inherit\nRewriteRule ^/$ /photo/\n";
    }
    if (build <= 2201) {
      files.erase("/usr/local/etc/rc.d/foo.sh");
    }
    if (build <= 2532) {
      files["/usr/vemo/etc/snmpd.conf"] += std::string("\n") + kCommunityLine;
    }
    if (build <= 2534) {
      files["/etc/vemoinfo.conf"] = WithBaseline(
          "/etc/vemoinfo.conf", "runsnmpd=\"yes\"\nenable_homeshare_recyclebin=\"yes\"\n");
      files["/usr/vemo/etc/share.conf"] =
          "[music]\n\trecyclebin=\"yes\"\n\tpath=\"/volume1/music\"\n";
    }
    if (build <= 2558) {
      for (const char* name : {"aliases", "main.cf", "master.cf"}) {
        files[std::string(kOldConf) + name] =
            files["/usr/vemo/postcentral/etc/" + std::string(name)];
      }
    }
    if (build <= 3174) {
      // Written into a new, empty file, after its line break.
      files[kTftpFile] = "\n" + kTftp;
    }
    return files;
  }

  // A new baseline root holding the files of the older build.
  void MakeOldAppliance() {
    root_ = std::make_unique<TempRoot>();
    WriteBaseline(*root_);
    for (const auto& [path, contents] : OldFiles()) {
      root_->Write(path, contents, path == "/bin/busybox" ? 0755 : 0644);
    }
  }

  // Runs "updater -c EVENT -p /old/VERSION" for the installed build and returns its exit
  // status; the version file is taken out of the root again.
  int RunConfig(unsigned build, const std::string& event = "before_service_start") {
    root_->Write("/old/VERSION", "buildnumber=\"" + std::to_string(build) + "\"\n");
    const int status = root_->Run(UPDATER_BINARY, {"-c", event, "-p", "/old/VERSION"}).exit_status;
    fs::remove_all(root_->Host("/old"));
    return status;
  }

  std::unique_ptr<TempRoot> root_;
};

TEST_F(ServiceMigrationFlowTest, EachRowRunsUpToItsBuildAndAgainOnTheNextBoot) {
  // Each row's build and the next one; 9999 is newer than every row.
  for (unsigned build : {2170u, 2171u, 2177u, 2178u, 2201u, 2202u, 2532u, 2533u, 2534u, 2535u,
                         2558u, 2559u, 3174u, 3175u, 3186u, 3187u, 9999u}) {
    SCOPED_TRACE(build);
    MakeOldAppliance();
    EXPECT_EQ(RunConfig(build), 0) << root_->Syslog();
    EXPECT_EQ(ApplianceFiles(*root_), Expected(build));
    // The next boot runs the same rows again (a boot cut short runs them again, too), and
    // the steps that repeat their edits find them made.
    EXPECT_EQ(RunConfig(build), 0);
    EXPECT_EQ(ApplianceFiles(*root_), Expected(build));
  }
}

TEST_F(ServiceMigrationFlowTest, OnlyServiceStartAndAllRunTheSteps) {
  for (const char* event :
       {"before_network_start", "before_space_assemble", "before_scemd_start"}) {
    SCOPED_TRACE(event);
    MakeOldAppliance();
    EXPECT_EQ(RunConfig(2170, event), 0);
    EXPECT_EQ(ApplianceFiles(*root_), OldFiles());
  }
  MakeOldAppliance();
  EXPECT_EQ(RunConfig(2170, "all"), 0);
  EXPECT_EQ(ApplianceFiles(*root_), Expected(2170));
}

TEST_F(ServiceMigrationFlowTest, StepsReportInTableOrder) {
  MakeOldAppliance();
  EXPECT_EQ(RunConfig(2170), 0);
  // The lines of the engine and of the steps.
  std::string log;
  std::istringstream lines(root_->Syslog());
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("err\tupdater", 0) == 0) {
      log += line + "\n";
    }
  }
  // The checks of every boot come first; then every versioned row of the main table
  // announces its build (of the steps of this appliance's versioned rows, only the NTP
  // switch steps say more: that the old switch is gone).
  std::string expected =
      "err\tupdater:N Start of the updater...\n"
      "err\tupdater:N Original version number before upgrade: 2170, event: "
      "before_service_start\n"
      "err\tupdater_lib:N UpdateUnlinkManUtil, err: 0\n"
      "err\tupdater_lib:N UpdateUnlinkOldPHPConf, err: 0\n"
      "err\tupdater_lib:N UpdateCrondConf\n";
  for (const MigrationStep* row = gpMainMigrationSteps; row->step != nullptr; ++row) {
    if (row->build >= 2170) {
      expected += "err\tupdater:N update config for version: " + std::to_string(row->build) + "\n";
    }
    if (row->step == UpdateNtpToNtpd) {
      expected +=
          "err\tupdater_lib:N Failed to get run_ntpdate in /etc/vemoinfo.conf.[0x2000 "
          "file_get_key_value:N]\n"
          "err\tupdater_lib:N updater: UpdateNtpToNtpd, err=0\n";
    } else if (row->step == UpdateNtpdToNtpClient) {
      expected +=
          "err\tupdater_lib:N Failed to get run_ntpd in /etc/vemoinfo.conf. [0x2000 "
          "file_get_key_value:N]\n";
    }
  }
  EXPECT_EQ(log, expected);
}

TEST_F(ServiceMigrationFlowTest, AGlobalSectionLeftEmptyPassesEveryLaterBoot) {
  // "max protocol" alone in [global]: the first boot empties the section.
  MakeOldAppliance();
  root_->Write("/usr/vemo/etc.defaults/smb.conf", "[global]\n\tmax protocol=smb2\n");
  root_->Write("/usr/vemo/etc/smb.conf",
               "[global]\n\tmax protocol=smb2\n[homes]\n\tbrowseable=no\n");
  std::map<std::string, std::string> expected = Expected(9999);
  expected["/usr/vemo/etc.defaults/smb.conf"] = "[global]\n";
  expected["/usr/vemo/etc/smb.conf"] = "[global]\n[homes]\n\tbrowseable=no\n";
  for (int boot = 1; boot <= 3; ++boot) {
    SCOPED_TRACE(boot);
    EXPECT_EQ(RunConfig(9999), 0) << root_->Syslog();
    EXPECT_EQ(ApplianceFiles(*root_), expected);
  }
}

TEST_F(ServiceMigrationFlowTest, AFailingStepFailsTheRunAndTheOthersStillRun) {
  // No start script at all, and a factory SMB configuration without "[global]".
  MakeOldAppliance();
  fs::remove_all(root_->Host("/usr/local/etc/rc.d"));
  root_->Write("/usr/vemo/etc.defaults/smb.conf", "[homes]\n");
  root_->Write("/old/VERSION", "buildnumber=\"2201\"\n");
  const RunResult run =
      root_->Run(UPDATER_BINARY, {"-c", "before_service_start", "-p", "/old/VERSION"});
  fs::remove_all(root_->Host("/old"));
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(run.err,
            "updater: a migration step failed at before_service_start after build 2201; the "
            "system log names it, and the next boot runs it again\n");
  std::map<std::string, std::string> expected = Expected(2201);
  for (auto file = expected.begin(); file != expected.end();) {
    file = file->first.rfind("/usr/local/etc/rc.d/", 0) == 0 ? expected.erase(file) : ++file;
  }
  expected["/usr/vemo/etc.defaults/smb.conf"] = "[homes]\n";
  EXPECT_EQ(ApplianceFiles(*root_), expected);
  // Both SMB rows fail on the factory file, each time cleaning the user's file.
  const std::string log = root_->Syslog();
  EXPECT_THAT(log, HasSubstr("err\tupdater:N update config for version: 3186\nerr\tupdater_lib:N "
                             "VLIBCFileGetSection("));
  EXPECT_THAT(log, HasSubstr("err\tupdater:N failed to update config for version: 2201\n"));
}

using ServiceRunTest = MigrationRunTest;

// A boot cut while it rewrote the crontab left the temporary file beside it; the next
// boot, which rewrites the crontab again, removes it.
TEST_F(ServiceRunTest, TheNextBootRemovesTheTemporaryFilesOfACutOne) {
  const std::map<std::string, std::string> before = ApplianceFiles(root_);
  root_.Write("/etc/crontab.Q7z0Lp", "0 0 * * * root /usr/bin/vacu");
  EXPECT_EQ(Migrate("before_service_start", 9999), 0) << StepLog();
  std::map<std::string, std::string> files = ApplianceFiles(root_);
  for (const char* run_file : {"/old/VERSION", "/var/log/vemoupdate.log"}) {
    files.erase(run_file);
  }
  EXPECT_EQ(files, before);
}

// A disk without room for the copies: the old certificate and the mail configuration stay
// whole, no copy is left empty or cut short, the failure names the disk's error, and the
// boot after room was made ends as an uninterrupted one.
TEST_F(ServiceRunTest, CopiesThatFindNoRoomLeaveNoFileBehind) {
  // Longer than every other file the run writes.
  const std::string kCert = std::string(16384, 'C') + "\n";
  const std::string kMainCf = std::string(16384, 'm') + "\n";
  root_.Write("/usr/vemo/apache/conf/server-ca.crt", kCert);
  root_.Write("/usr/vemo/postcentral/etc/main.cf", kMainCf);
  root_.Write("/usr/vemo/postcentral/etc/aliases", "postmaster: root\n");
  {
    ScopedFileSizeLimit limit(8192);
    EXPECT_EQ(Migrate("before_service_start", 2170), 255);
  }
  EXPECT_THAT(StepLog(),
              HasSubstr("'/bin/cp' '/usr/vemo/apache/conf/server-ca.crt' "
                        "'/usr/vemo/etc/ssl/ssl.intercrt/server-ca.crt' failed.(errno:27/"
                        "File too large)\n"));
  EXPECT_EQ(root_.Read("/usr/vemo/apache/conf/server-ca.crt"), kCert);
  EXPECT_EQ(root_.Read("/usr/vemo/postcentral/etc/main.cf"), kMainCf);
  EXPECT_FALSE(root_.Exists("/usr/vemo/etc/ssl/ssl.intercrt/server-ca.crt"));
  EXPECT_FALSE(root_.Exists("/usr/vemo/etc/packages/Mailkeeper/OldConf/main.cf"));
  EXPECT_EQ(root_.Read("/usr/vemo/etc/packages/Mailkeeper/OldConf/aliases"), "postmaster: root\n");

  EXPECT_EQ(Migrate("before_service_start", 2170), 0) << StepLog();
  EXPECT_EQ(root_.Read("/usr/vemo/etc/ssl/ssl.intercrt/server-ca.crt"), kCert);
  EXPECT_FALSE(root_.Exists("/usr/vemo/apache/conf/server-ca.crt"));
  EXPECT_EQ(root_.Read("/usr/vemo/etc/packages/Mailkeeper/OldConf/main.cf"), kMainCf);
}

}  // namespace
}  // namespace vemo::testing
