// The command line and the step table of the mail package updater.
#include <unistd.h>

#include <cstdio>

#include "core/log.h"
#include "core/str.h"
#include "mail_updater/mail_updater.h"
#include "platform/env.h"

namespace {

// Prefix of this file's syslog lines, which the tests match as "mail_updater:N".
constexpr char kSource[] = "mail_updater";

// The steps in the order they run, ended by an entry without a function.
const Updater g_UpgradeList[] = {
    {"Move mail log db", MoveMailLogDB, {1, 0, 23}},
    {"Mail Log DB Update", LogDBUpdate, {1, 0, 23}},
    {nullptr, nullptr, {0, 0, 0}},
};

// The version given on the command line; filled once, then only read.
Version g_Version;

void PrintUsage() {
  std::printf("%s\n", "Mailkeeper Updater");
  std::printf("%s\n",
              "options : \n\t      -M : major version\n\t      -m : minor version\n\t      -v : "
              "version");
}

}  // namespace

// Compares major first, then minor, then build, so the first differing part decides and equal
// versions are not greater; for example {0, 9, 999} against {1, 0, 23} is settled by 0 < 1.
bool VersionGreater(const Version& a, const Version& b) {
  if (a.major_version != b.major_version) {
    return a.major_version > b.major_version;
  }
  if (a.minor_version != b.minor_version) {
    return a.minor_version > b.minor_version;
  }
  return a.build_number > b.build_number;
}

// The root is checked before anything else, so a missing root stops the program before any step
// reads or writes.
int MailUpdaterMain(int argc, char** argv) {
  if (!vemo::platform::RootUsable("mail-updater")) {
    return -1;
  }
  // Only a command line with no arguments at all is caught here; a lone non-option word such as
  // "extra" passes and fails the negative check below instead.
  if (argc < 2) {
    PrintUsage();
    std::fputs("mail-updater: no version given: -M MAJOR -m MINOR -v BUILD\n", stderr);
    return -1;
  }
  // Each part starts at -1, so an option that is left out is caught by the check after the loop.
  Version given = {-1, -1, -1};
  int option = 0;
  while ((option = getopt(argc, argv, "M:m:v:")) != -1) {
    switch (option) {
      case 'M':
        given.major_version = VLIBCStrToInt32(optarg);
        break;
      case 'm':
        given.minor_version = VLIBCStrToInt32(optarg);
        break;
      case 'v':
        given.build_number = VLIBCStrToInt32(optarg);
        break;
      // getopt has already printed its own complaint on stderr for an unknown option or a missing
      // argument.
      default:
        PrintUsage();
        return -1;
    }
  }
  if (given.major_version < 0 || given.minor_version < 0 || given.build_number < 0) {
    std::printf("version can't smaller than 0\n");
    std::fputs("mail-updater: -M, -m and -v each need a number of 0 or more\n", stderr);
    return -1;
  }
  g_Version = given;

  // Each step newer than the given version runs, in table order; a failing step is only logged and
  // the loop goes on, so the exit status stays 0. Given 1.0.22, both 1.0.23 steps run; given
  // 1.0.23, neither does.
  for (const Updater* step = g_UpgradeList; step->UpdaterFun != nullptr; ++step) {
    if (VersionGreater(step->version, g_Version) && step->UpdaterFun() < 0) {
      vemo::Log(LOG_ERR, "%s:%d %s fail", kSource, __LINE__, step->szUpgradeDesc);
    }
  }
  return 0;
}
