// Black-box tests of the settings-key steps: the per-boot checks of the flagged table
// (configured flag, LAN port count, domain membership, deep-sleep keys) and the domain
// DNS server and name-service order of the main table.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migration_run_fixture.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;

// Paths beneath the simulated root: the live settings, the model's defaults, the Samba config and
// the name-service switch.
constexpr char kInfo[] = "/etc/vemoinfo.conf";
constexpr char kDefaults[] = "/etc.defaults/vemoinfo.conf";
constexpr char kSmbConf[] = "/usr/vemo/etc/smb.conf";
constexpr char kNsswitch[] = "/etc/nsswitch.conf";

using SettingsStepsTest = MigrationRunTest;

TEST_F(SettingsStepsTest, ConfiguredIsSetToNoWithoutAnInstallMarker) {
  const struct {
    const char* marker;
    const char* event;
    std::string after;
  } cases[] = {
      {nullptr, "before_space_assemble", "configured=\"no\"\n"},
      {nullptr, "all", "configured=\"no\"\n"},
      {"/.WEBINST_OK", "before_space_assemble", "configured=\"yes\"\n"},
      {"/.GRINST_OK", "before_space_assemble", "configured=\"yes\"\n"},
      {nullptr, "before_service_start", "configured=\"yes\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.marker != nullptr ? c.marker : "no marker") + " " + c.event);
    root_.Write(kInfo, Settings("configured=\"yes\"\n"));
    // Both markers are removed for each case, so one left by an earlier case cannot count.
    for (const char* marker : {"/.WEBINST_OK", "/.GRINST_OK"}) {
      std::remove(root_.Host(marker).c_str());
    }
    if (c.marker != nullptr) {
      root_.Write(c.marker, "");
    }
    Migrate(c.event, 3300);
    EXPECT_EQ(root_.Read(kInfo), Settings(c.after));
  }
  root_.Write(kInfo, Settings("configured=\"yes\"\n"));
  root_.Write(kDefaults, "supportdomain=\"no\"\n");
  root_.Write(kSmbConf, "[global]\n\tsecurity=user\n");
  EXPECT_EQ(Migrate("before_space_assemble", 3300), 0);
  // Shows both steps of this event running in order; the domain step skips because the model lacks
  // support and the share is not in a domain.
  EXPECT_EQ(StepLog(),
            "err\tupdater_lib:N [MigrateSetConfigureToNo] Success to set 'configured' of "
            "/etc/vemoinfo.conf to no\n"
            "err\tupdater_lib:N [MigrateCheckDomainConf] Skip removing domain config "
            "(is_support: 0, is_enabled: 0)\n");
}

// maxlanport is taken from the defaults at every network start, while the other keys stay. The
// second run shows that the step repeats with the same result.
TEST_F(SettingsStepsTest, LanPortCountIsCopiedFromTheDefaultsAtEveryNetworkStart) {
  root_.Write(kDefaults, "maxlanport=\"4\"\n");
  root_.Write(kInfo, "maxlanport=\"2\"\nhostname=\"nas\"\n");
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Migrate("before_network_start", 3300), 0);
    EXPECT_EQ(root_.Read(kInfo), "maxlanport=\"4\"\nhostname=\"nas\"\n");
    EXPECT_EQ(StepLog(), "err\tupdater_lib:N [MigrateCheckInfoMaxLanPort] Success !\n");
  }

  root_.Write(kDefaults, "unique=\"VS-100\"\n");
  // Defaults without the key fail the step with 255, leave the settings as they were, and log the
  // failure for version 3300.
  EXPECT_EQ(Migrate("before_network_start", 3300), 255);
  EXPECT_EQ(root_.Read(kInfo), "maxlanport=\"4\"\nhostname=\"nas\"\n");
  EXPECT_EQ(StepLog(),
            "err\tupdater_lib:N [MigrateCheckInfoMaxLanPort] failed to get maxlanport from "
            "/etc.defaults/vemoinfo.conf errno=[0x2000 file_get_key_value:N]\n"
            "err\tupdater_lib:N [MigrateCheckInfoMaxLanPort] Failed !\n"
            "err\tupdater:N failed to update config for version: 3300\n");
}

// The domain config is removed only when the defaults say supportdomain="no" and the share is in a
// domain. The global section is then rewritten as workgroup "WorkGroup" with user security, and
// both domainjoined and enableduserhome become "no".
TEST_F(SettingsStepsTest, DomainIsLeftOnlyOnModelsWithoutDomainSupport) {
  const std::string kInDomain = "[global]\n\tsecurity=ADS\n\tworkgroup=CORP\n[homes]\n\tx=1\n";
  const struct {
    std::string defaults;
    std::string smb;
    std::string smb_after;
    std::string info_after;
  } cases[] = {
      {"supportdomain=\"yes\"\n", kInDomain, kInDomain, "domainjoined=\"yes\"\n"},
      {"", "[global]\n\tsecurity=user\n", "[global]\n\tsecurity=user\n", "domainjoined=\"yes\"\n"},
      {"", "", "", "domainjoined=\"yes\"\n"},
      // The section is written back in its entries' fixed order.
      {"supportdomain=\"no\"\n", kInDomain,
       "[global]\n\tworkgroup=WorkGroup\n\tsecurity=user\n[homes]\n\tx=1\n",
       "domainjoined=\"no\"\nenableduserhome=\"no\"\n"},
  };
  // The install marker keeps the configured step from adding configured="no", so the settings hold
  // only the domain key.
  root_.Write("/.WEBINST_OK", "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.defaults + c.smb);
    root_.Write(kDefaults, c.defaults);
    root_.Write(kSmbConf, c.smb);
    root_.Write(kInfo, "domainjoined=\"yes\"\n");
    Migrate("before_space_assemble", 3300);
    EXPECT_EQ(root_.Read(kSmbConf), c.smb_after);
    EXPECT_EQ(root_.Read(kInfo), c.info_after);
  }
  // Only the last case's removal line is expected.
  EXPECT_EQ(StepLog(),
            "err\tupdater_lib:N [MigrateCheckDomainConf] Success to removing config of domain\n");
  // Out of the domain, the next boot skips.
  EXPECT_EQ(Migrate("before_space_assemble", 3300), 0);
  EXPECT_EQ(StepLog(),
            "err\tupdater_lib:N [MigrateCheckDomainConf] Skip removing domain config "
            "(is_support: 0, is_enabled: 0)\n");
}

// The deep-sleep keys are removed when the defaults lack sata_deep_sleep_en, and kept when it is
// present, even as "no".
TEST_F(SettingsStepsTest, DeepSleepKeysGoOnModelsWithoutTheFeature) {
  const std::string kInfoText =
      "sata_deep_sleep_en=\"yes\"\nhostname=\"nas\"\nsatadeepsleeptimer=\"30\"\n";
  const struct {
    std::string defaults;
    std::string after;
  } cases[] = {
      {"sata_deep_sleep_en=\"no\"\n", kInfoText},
      // A value too long for the check's buffer counts as present.
      {"sata_deep_sleep_en=\"enabled!\"\n", kInfoText},
      {"unique=\"VS-100\"\n", "hostname=\"nas\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.defaults);
    root_.Write(kDefaults, c.defaults);
    root_.Write(kInfo, Settings(kInfoText));
    EXPECT_EQ(Migrate("before_service_start", 3300), 0);
    EXPECT_EQ(root_.Read(kInfo), Settings(c.after));
  }
  // Nothing left to remove is no failure.
  EXPECT_EQ(Migrate("before_service_start", 3300), 0);
  EXPECT_EQ(root_.Read(kInfo), Settings("hostname=\"nas\"\n"));
}

// At build 2615, an IPv4 or a full-length IPv6 domain_dns becomes the resolver's nameserver, the
// key goes and dns_mode becomes "static". A host name fails with 255: nothing is written, but the
// key still goes. Build 2616 does not run the step at all.
TEST_F(SettingsStepsTest, DomainDnsBecomesTheStaticDnsServerUpToItsBuild) {
  const std::string kLongV6 = "2001:0db8:85a3:0000:0000:8a2e:0370:7334";
  const struct {
    int build;
    std::string dns;
    int status;
    std::string resolver;  // "" for none written
  } cases[] = {
      {2615, "192.168.1.5", 0, "nameserver\t192.168.1.5\n"},
      {2615, kLongV6, 0, "nameserver\t" + kLongV6 + "\n"},
      {2615, "nas.local", 255, ""},
      {2616, "192.168.1.5", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.build) + " " + c.dns);
    std::remove(root_.Host("/etc/resolv.conf").c_str());
    root_.Write(kInfo, Settings("domain_dns=\"" + c.dns + "\"\ndns_mode=\"auto\"\n"));
    EXPECT_EQ(Migrate("before_service_start", c.build), c.status);
    EXPECT_EQ(root_.Read("/etc/resolv.conf"), c.resolver);
    // The temporary static resolver file never remains afterwards.
    EXPECT_FALSE(root_.Exists("/etc/resolv.conf.static"));
    if (c.build == 2616) {
      EXPECT_EQ(root_.Read(kInfo), Settings("domain_dns=\"" + c.dns + "\"\ndns_mode=\"auto\"\n"));
    } else {
      EXPECT_EQ(root_.Read(kInfo),
                Settings(c.resolver.empty() ? "dns_mode=\"auto\"\n" : "dns_mode=\"static\"\n"));
    }
  }

  root_.Write(kInfo, Settings("domain_dns=\"nas.local\"\n"));
  EXPECT_EQ(Migrate("before_service_start", 2615), 255);
  // Although the 2615 step fails, the step for 2636 still runs afterwards.
  EXPECT_THAT(StepLog(), HasSubstr("err\tupdater:N update config for version: 2615\n"
                                   "err\tnet_dns_set:N Invaild Argument (IsIpAddress(szIp))=[0]\n"
                                   "err\tupdater:N update config for version: 2636\n"));
  EXPECT_EQ(root_.Read(kInfo), Settings(""));
}

TEST_F(SettingsStepsTest, DomainDnsStaysUntilItsServerIsSet) {
  const std::string kBefore = Settings("domain_dns=\"192.168.1.5\"\ndns_mode=\"auto\"\n");
  root_.Write(kInfo, kBefore);
  // A directory in the way of the static resolver file: the server cannot be set.
  root_.MakeDir("/etc/resolv.conf.static");
  // On failure the key and mode stay, so the next boot retries.
  EXPECT_EQ(Migrate("before_service_start", 2615), 255);
  EXPECT_EQ(root_.Read(kInfo), kBefore);
  EXPECT_FALSE(root_.Exists("/etc/resolv.conf"));
  EXPECT_THAT(StepLog(), HasSubstr("err\tupdater:N update config for version: 2615\n"
                                   "err\tnet_dns_set:N Failed to write /etc/resolv.conf.static["));
  // The next boot sets it, and only then the key goes.
  std::filesystem::remove(root_.Host("/etc/resolv.conf.static"));
  EXPECT_EQ(Migrate("before_service_start", 2615), 0);
  EXPECT_EQ(root_.Read("/etc/resolv.conf"), "nameserver\t192.168.1.5\n");
  EXPECT_EQ(root_.Read(kInfo), Settings("dns_mode=\"static\"\n"));
  EXPECT_FALSE(root_.Exists("/etc/resolv.conf.static"));
}

TEST_F(SettingsStepsTest, ResolverChangeReloadsTheDdnsDaemons) {
  // A sleeping child stands in for the DDNS daemon; _exit(127) covers a failed exec.
  pid_t daemon = fork();
  ASSERT_GE(daemon, 0);
  if (daemon == 0) {
    execl("/bin/sleep", "sleep", "30", nullptr);
    _exit(127);
  }
  root_.Write("/var/run/ddnsd.pid", std::to_string(daemon) + "\n");
  const std::string rc_log = root_.Host("/rc.log");
  root_.Write("/usr/vemo/etc/rc.d/S13vemorelayd.sh", "#!/bin/sh\necho \"$*\" >> " + rc_log + "\n",
              0755);
  root_.Write(kInfo, Settings("domain_dns=\"10.0.0.53\"\n"));
  EXPECT_EQ(Migrate("before_service_start", 2615), 0);
  int status = 0;
  ASSERT_EQ(waitpid(daemon, &status, 0), daemon);
  // Changing the resolver must send SIGHUP to the pid in ddnsd.pid.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
  // The relay daemon rereads the resolver too.
  EXPECT_EQ(root_.Read("/rc.log"), "hup\n");

  // The same server again leaves the resolver alone.
  root_.Write("/var/run/ddnsd.pid", "999999999\n");
  root_.Write(kInfo, Settings("domain_dns=\"10.0.0.53\"\n"));
  EXPECT_EQ(Migrate("before_service_start", 2615), 0);
  EXPECT_EQ(root_.Read("/etc/resolv.conf"), "nameserver\t10.0.0.53\n");
  EXPECT_EQ(root_.Read("/rc.log"), "hup\n");
}

// At build 3157, an LDAP binding puts "files ldap winbind" on the passwd, shadow and group lines.
// Domain membership alone ("YES" counts too) moves winbind before ldap on the lines where ldap
// follows it. The group line "winbind files ldap" and the hosts line stay as they are, and a line
// already in order keeps its tab. Running twice gives the same file, and build 3158 changes
// nothing.
TEST_F(SettingsStepsTest, NameServiceOrderFollowsTheDirectorySwitches) {
  const std::string kSwitch =
      "# sources\n"
      "passwd:  files winbind\n"
      "shadow: files\tldap winbind\n"
      "group: winbind files ldap\n"
      "hosts: files dns winbind\n";
  const struct {
    int build;
    std::string info;
    std::string after;
  } cases[] = {
      {3157, "ldapbinded=\"yes\"\ndomainjoined=\"yes\"\n",
       "# sources\n"
       "passwd:  files ldap winbind\n"
       "shadow: files\tldap winbind\n"
       "group: files ldap winbind\n"
       "hosts: files dns winbind\n"},
      {3157, "ldapbinded=\"no\"\ndomainjoined=\"YES\"\n",
       "# sources\n"
       "passwd:  files winbind ldap\n"
       "shadow: files winbind ldap\n"
       "group: winbind files ldap\n"
       "hosts: files dns winbind\n"},
      {3157, "domainjoined=\"no\"\n", kSwitch},
      {3158, "ldapbinded=\"yes\"\n", kSwitch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.build) + " " + c.info);
    root_.Write(kInfo, Settings(c.info));
    root_.Write(kNsswitch, kSwitch);
    for (int run = 0; run < 2; ++run) {
      EXPECT_EQ(Migrate("before_service_start", c.build), 0);
      EXPECT_EQ(root_.Read(kNsswitch), c.after);
    }
  }

  // A missing switch file starts from the defaults.
  std::remove(root_.Host(kNsswitch).c_str());
  root_.Write("/etc.defaults/nsswitch.conf", "passwd: files\nshadow: files\ngroup: files\n");
  root_.Write(kInfo, Settings("ldapbinded=\"yes\"\n"));
  EXPECT_EQ(Migrate("before_service_start", 3157), 0);
  EXPECT_EQ(root_.Read(kNsswitch),
            "passwd: files ldap winbind\nshadow: files ldap winbind\ngroup: files ldap winbind\n");

  std::remove(root_.Host(kNsswitch).c_str());
  std::remove(root_.Host("/etc.defaults/nsswitch.conf").c_str());
  // With neither file present, the step fails with 255.
  EXPECT_EQ(Migrate("before_service_start", 3157), 255);
  EXPECT_THAT(StepLog(),
              HasSubstr("err\tupdater_lib:N Failed to set ldap to [/etc/nsswitch.conf]\n"));
}

}  // namespace
}  // namespace vemo::testing
