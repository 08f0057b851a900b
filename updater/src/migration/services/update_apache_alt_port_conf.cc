#include <fnmatch.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/appliance_file.h"
#include "core/file_rewrite.h"
#include "core/log.h"
#include "migration/services/service_steps.h"
#include "platform/files.h"
#include "platform/path.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kSitesAvailable[] = "/usr/vemo/etc/sites-available";
constexpr char kSitesEnabled[] = "/usr/vemo/etc/sites-enabled";
constexpr char kSiteName[] = "*.alt_port*";
constexpr char kRule[] = "RewriteEngine on";
constexpr char kInherit[] = "\nRewriteOptions Inherit";

// Whether the option line follows `text` at `at`, whole.
bool FollowedByInherit(std::string_view text, size_t at) {
  const std::string_view rest = text.substr(at);
  const std::string_view inherit = kInherit;
  return rest.substr(0, inherit.size()) == inherit &&
         (rest.size() == inherit.size() || rest[inherit.size()] == '\n' ||
          rest[inherit.size()] == '\r');
}

// Puts a line "RewriteOptions Inherit" after every "RewriteEngine on" of the site file,
// as "sed -i 's/RewriteEngine on/RewriteEngine on\nRewriteOptions Inherit/g'" does, but
// only where the line is not there yet, so that every later boot leaves the file as it
// is; the file keeps its owner and mode. A file that cannot be edited is left as it is, and, as
// sed's failure was for find, that is no failure of the step.
void AddInherit(const std::string& appliance_path) {
  vemo::core::RewrittenFile file;
  vemo::core::FileRewrite rewrite;
  if (vemo::core::OpenForRewrite(appliance_path.c_str(), "r", vemo::core::IfMissing::kFail,
                                 &file) != vemo::core::OpenResult::kOpened) {
    return;
  }
  std::string text;
  if (file.file.ReadAll(&text) != 0) {
    return;
  }
  // The rule holds no line break, so each of its places lies within one line. A rule
  // already followed by the option line, as an earlier boot left it, keeps that one line.
  std::string edited;
  size_t from = 0;
  bool added = false;
  for (size_t at = text.find(kRule); at != std::string::npos; at = text.find(kRule, from)) {
    at += sizeof kRule - 1;
    edited.append(text, from, at - from);
    if (!FollowedByInherit(text, at)) {
      edited.append(kInherit);
      added = true;
    }
    from = at;
  }
  if (!added) {
    return;
  }
  edited.append(text, from, std::string::npos);
  if (rewrite.Begin(file.path) &&
      std::fwrite(edited.data(), 1, edited.size(), rewrite.out()) == edited.size()) {
    rewrite.Commit(file.st, vemo::core::FileRewrite::kRemoveTemp);
  }
}

// Edits every regular file named like an alternate-port site at or beneath the appliance
// path `appliance_path`, as "find PATH -type f -name '*.alt_port*' -exec sed ..." does:
// links are neither followed nor edited. Returns false when find would report an error
// (a start path missing, a folder that cannot be listed); the walk goes on all the same.
bool EditSites(const std::string& appliance_path, const vemo::platform::Path& path) {
  struct stat st;
  if (vemo::platform::LinkStatFile(path, &st) != 0) {
    return false;
  }
  const std::string name(path.Name());
  if (S_ISREG(st.st_mode) && fnmatch(kSiteName, name.c_str(), 0) == 0) {
    AddInherit(appliance_path);
  }
  if (!S_ISDIR(st.st_mode)) {
    return true;
  }
  std::vector<std::string> names;
  if (vemo::platform::ListDirectory(path, &names) != 0) {
    return false;
  }
  bool walked = true;
  for (const std::string& entry : names) {
    walked = EditSites(appliance_path + "/" + entry, path.Child(entry)) && walked;
  }
  return walked;
}

}  // namespace

int UpdateApacheAltPortConf(void) {
  const vemo::platform::Path available = vemo::platform::Path::Appliance(kSitesAvailable);
  const vemo::platform::Path enabled = vemo::platform::Path::Appliance(kSitesEnabled);
  struct stat st;
  if (vemo::platform::StatFile(available, &st) != 0 &&
      vemo::platform::StatFile(enabled, &st) != 0) {
    return 0;
  }
  // The work of busybox's find and sed, done here.
  const bool walked_available = EditSites(kSitesAvailable, available);
  if (!EditSites(kSitesEnabled, enabled) || !walked_available) {
    vemo::Log(LOG_ERR, "%s:%d Fail to UpdateApacheAltPortConf", kSource, __LINE__);
  }
  return 0;
}
