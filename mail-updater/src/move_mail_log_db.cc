#include <fcntl.h>

#include <cstdio>
#include <string>

#include "core/file_status.h"
#include "mail_updater/mail_updater.h"
#include "platform/env.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/path.h"

int MoveMailLogDB(void) {
  if (!VLIBCFileExist(MAIL_LOG_DB_OLD)) {
    return 0;
  }
  using vemo::platform::Path;
  // The directory may exist already. Its name is made durable before the database moves
  // into it: a power loss must not take the folder, and the database with it.
  const Path old_path = Path::Appliance(MAIL_LOG_DB_OLD);
  const Path new_path = Path::Appliance(MAIL_LOG_DB_NEW);
  vemo::platform::MakeDirectory(new_path.Parent(), 0755);
  vemo::platform::SyncDirectory(new_path.Parent().Parent());
  // The root may hold blanks or quotes: each path stands as one quoted word.
  std::string command = "mv " + vemo::platform::ShellQuote(old_path.str()) + " " +
                        vemo::platform::ShellQuote(new_path.str());
  if (vemo::platform::Env::Current()->System(command) < 0) {
    std::fprintf(stderr,
                 "mail-updater: moving the mail log database to %s failed: the shell "
                 "cannot be run\n",
                 new_path.c_str());
    return -1;
  }
  // mv syncs nothing: the moved file (copied when the folders lie on different file
  // systems) and both folders' names are made durable here.
  vemo::platform::File::Open(new_path, O_RDONLY).Sync();
  vemo::platform::SyncDirectory(new_path.Parent());
  vemo::platform::SyncDirectory(old_path.Parent());
  return 0;
}
