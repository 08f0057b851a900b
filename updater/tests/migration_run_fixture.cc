#include "migration_run_fixture.h"

#include <filesystem>
#include <iterator>

namespace vemo::testing {

namespace fs = std::filesystem;

const std::map<std::string, std::string>& BaselineFiles() {
  static const std::map<std::string, std::string> files = {
      // An install has finished: the system stays configured.
      {"/.WEBINST_OK", ""},
      // The LAN port count, the same in the settings as in the model's defaults.
      {"/etc.defaults/vemoinfo.conf", "maxlanport=\"1\"\n"},
      // The time zone UTC applied as every boot applies it again (the runs' TZ is UTC0,
      // without daylight saving time); the NTP server switch off, as the NTP step sets it.
      {"/etc/vemoinfo.conf", "maxlanport=\"1\"\ntimezone=\"UTC\"\nrun_ntp_server=\"no\"\n"},
      {"/usr/share/zoneinfo/Timezone/UTC", "TZif2 UTC\n"},
      {"/usr/share/zoneinfo/Timezone/tzlist", "UTC=UTC0\n"},
      {"/etc/localtime", "TZif2 UTC\n"},
      {"/etc/TZ", "UTC0\n"},
      {"/etc/sysconfig/clock", "ZONE=Timezone/UTC\nUTC=false\nARC=false\n"},
      // The crontab and the lock of its changes.
      {"/etc/crontab", ""},
      {"/etc/crontab.lock", ""},
      // No directory service.
      {"/etc/nsswitch.conf", "passwd: files\nshadow: files\ngroup: files\n"},
      // SMB without a protocol ceiling; no accounts.
      {"/usr/vemo/etc.defaults/smb.conf", "[global]\n\tworkgroup=WORKGROUP\n"},
      {"/usr/vemo/etc/smb.conf", "[global]\n\tworkgroup=WORKGROUP\n"},
      {"/usr/vemo/etc/private/smbpasswd", ""},
      // SNMP off: the community line alone.
      {"/usr/vemo/etc/snmpd.conf", "rocommunity vsnm localhost\n"},
      // A start script of no installed package.
      {"/usr/local/etc/rc.d/S99local.sh", "#!/bin/sh\n"},
  };
  return files;
}

void WriteBaseline(const TempRoot& root) {
  for (const auto& [path, contents] : BaselineFiles()) {
    root.Write(path, contents);
  }
  root.MakeDir("/tmp");
}

std::string WithBaseline(const std::string& path, std::string_view lines) {
  return BaselineFiles().at(path) + std::string(lines);
}

std::map<std::string, std::string> ApplianceFiles(const TempRoot& root) {
  std::map<std::string, std::string> files = root.Files();
  for (auto it = files.begin(); it != files.end();) {
    it = it->first.rfind("/tmp/", 0) == 0 ? files.erase(it) : std::next(it);
  }
  return files;
}

MigrationRunTest::MigrationRunTest() {
  WriteBaseline(root_);
  root_.MakeDir("/var/log");
}

int MigrationRunTest::Migrate(const std::string& event, int build) {
  root_.Write("/old/VERSION",
              "majorversion=\"4\"\nbuildnumber=\"" + std::to_string(build) + "\"\n");
  fs::remove(root_.syslog_file());
  return root_.Run(UPDATER_BINARY, {"-c", event, "-p", "/old/VERSION"}, {"TZ=UTC0"}).exit_status;
}

std::string MigrationRunTest::StepLog() const {
  std::string log = root_.Syslog();
  for (size_t at; (at = log.find(root_.root())) != std::string::npos;) {
    log.erase(at, root_.root().size());
  }
  for (int line = 0; line < 2; ++line) {
    const size_t end = log.find('\n');
    EXPECT_NE(end, std::string::npos) << log;
    log.erase(0, end == std::string::npos ? log.size() : end + 1);
  }
  return log;
}

std::string MigrationRunTest::Settings(std::string_view keys) {
  return WithBaseline("/etc/vemoinfo.conf", keys);
}

}  // namespace vemo::testing
