#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "core/file_status.h"
#include "mail_updater/mail_updater.h"
#include "platform/env.h"

int MoveMailLogDB(void) {
  if (!VLIBCFileExist(MAIL_LOG_DB_OLD)) {
    return 0;
  }
  vemo::platform::Env* env = vemo::platform::Env::Current();
  mkdir(env->Resolve(MAIL_LOG_DB_DIR).c_str(), 0755);  // the directory may exist already
  // The root may hold blanks or quotes: each path stands as one quoted word.
  std::string command = "mv " + vemo::platform::ShellQuote(env->Resolve(MAIL_LOG_DB_OLD)) + " " +
                        vemo::platform::ShellQuote(env->Resolve(MAIL_LOG_DB_NEW));
  if (env->System(command) < 0) {
    std::fprintf(stderr,
                 "mail-updater: moving the mail log database to %s failed: the shell "
                 "cannot be run\n",
                 env->Resolve(MAIL_LOG_DB_NEW).c_str());
    return -1;
  }
  return 0;
}
