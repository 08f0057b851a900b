#include <sys/stat.h>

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
  return env->System(command) < 0 ? -1 : 0;
}
