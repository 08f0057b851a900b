#include <cstdio>
#include <string>

#include "core/file_status.h"
#include "mail_updater/mail_updater.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/path.h"

int MoveMailLogDB(void) {
  if (!VLIBCFileExist(MAIL_LOG_DB_OLD)) {
    return 0;
  }
  using vemo::platform::Path;
  // The directory may exist already.
  vemo::platform::MakeDirectory(Path::Appliance(MAIL_LOG_DB_DIR), 0755);
  const Path new_path = Path::Appliance(MAIL_LOG_DB_NEW);
  // The root may hold blanks or quotes: each path stands as one quoted word.
  std::string command = "mv " + vemo::platform::ShellQuote(Path::Appliance(MAIL_LOG_DB_OLD).str()) +
                        " " + vemo::platform::ShellQuote(new_path.str());
  if (vemo::platform::Env::Current()->System(command) < 0) {
    std::fprintf(stderr,
                 "mail-updater: moving the mail log database to %s failed: the shell "
                 "cannot be run\n",
                 new_path.c_str());
    return -1;
  }
  return 0;
}
