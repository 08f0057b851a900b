#include <regex.h>

#include <cstdio>
#include <string>

#include "core/appliance_file.h"
#include "core/file_rewrite.h"
#include "core/log.h"
#include "migration/services/service_steps.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kCrontab[] = "/etc/crontab";

enum class FilterResult { kDone, kFilterFailed, kReplaceFailed };

// Whether the whole of `in` was read into `text`.
bool ReadAll(std::FILE* in, std::string* text) {
  char buffer[4096];
  for (size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
    text->append(buffer, n);
  }
  return !std::ferror(in);
}

// Rewrites the crontab without the lines that match the basic regular expression
// `pattern`, as "grep -v" prints them: every kept line ends with a line break. The new
// crontab is written beside the old one and takes its owner and mode, so a power cut
// leaves the whole old or the whole new file. A missing crontab is left missing.
FilterResult DropMatchingLines(const char* pattern) {
  vemo::core::RewrittenFile file;
  vemo::core::FileRewrite rewrite;
  switch (vemo::core::BeginRewrite(kCrontab, vemo::core::IfMissing::kReport, &file, &rewrite)) {
    case vemo::core::OpenResult::kOpened:
      break;
    case vemo::core::OpenResult::kMissing:
      return FilterResult::kDone;
    case vemo::core::OpenResult::kFailed:
      return FilterResult::kFilterFailed;
  }
  regex_t regex;
  if (regcomp(&regex, pattern, REG_NOSUB) != 0) {
    return FilterResult::kFilterFailed;
  }
  std::string text;
  bool written = ReadAll(file.in, &text);
  for (size_t at = 0; written && at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end;
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (regexec(&regex, line.c_str(), 0, nullptr, 0) != 0) {
      written = std::fwrite(line.data(), 1, line.size(), rewrite.out()) == line.size() &&
                std::fputc('\n', rewrite.out()) != EOF;
    }
  }
  regfree(&regex);
  if (!written) {
    return FilterResult::kFilterFailed;
  }
  return rewrite.Commit(file.st, vemo::core::FileRewrite::kRemoveTemp)
             ? FilterResult::kDone
             : FilterResult::kReplaceFailed;
}

}  // namespace

int UpdateCrondConf(void) {
  if (DropMatchingLines("vacuumdb") != FilterResult::kDone) {
    vemo::Log(LOG_ERR, "%s:%d Failed to remove vacuumdb from crontab.", kSource, __LINE__);
  }
  // The backslash makes the asterisk a literal one.
  switch (DropMatchingLines("/bin/rm -f /var/log/\\*.html")) {
    case FilterResult::kDone:
      break;
    case FilterResult::kFilterFailed:
      vemo::Log(LOG_ERR, "%s:%d Failed to remove \"rm -f /var/log/\\*.html\" from crontab.",
                kSource, __LINE__);
      break;
    case FilterResult::kReplaceFailed:
      vemo::Log(LOG_ERR, "%s:%d Failed to remove \"rm -f /var/log/*.html\" from crontab.", kSource,
                __LINE__);
      break;
  }
  vemo::Log(LOG_ERR, "%s:%d %s", kSource, __LINE__, __func__);
  return 0;
}
