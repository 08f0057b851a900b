#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/appliance_file.h"
#include "core/error.h"
#include "core/file_lines.h"
#include "core/file_rewrite.h"
#include "core/file_status.h"
#include "core/log.h"
#include "migration/time/time_steps.h"
#include "migration/time/time_zone.h"
#include "platform/files.h"
#include "platform/path.h"
#include "schedule/crontab.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kPoolFile[] = "/etc/ntp.conf.pool";
// The longest line that the server lines are read into, with its terminating NUL.
constexpr size_t kLineSize = 128;

// The lines of ntp.conf, each without its line break; whether the last one had one.
struct NtpLines {
  std::vector<std::string> lines;
  bool ended = true;

  // The index of the first line containing `word` (not a comment), or nullopt.
  std::optional<size_t> Find(const char* word) const {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (VLIBCFileLineMatch(lines[i].c_str(), word, 0) == 1) {
        return i;
      }
    }
    return std::nullopt;
  }

  // Deletes the first line containing `word`, if there is one.
  void RemoveFirst(const char* word) {
    if (const std::optional<size_t> at = Find(word)) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*at));
    }
  }

  std::string Text() const {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      text += lines[i];
      if (i + 1 < lines.size() || ended) {
        text += '\n';
      }
    }
    return text;
  }
};

NtpLines SplitLines(std::string_view text) {
  NtpLines ntp;
  ntp.ended = text.empty() || text.back() == '\n';
  for (size_t from = 0; from < text.size();) {
    const size_t end = text.find('\n', from);
    ntp.lines.emplace_back(text.substr(from, end == std::string_view::npos ? end : end - from));
    from = end == std::string_view::npos ? text.size() : end + 1;
  }
  return ntp;
}

// The first line containing `word`: 1 when found (in *line), 0 when there is none, -1
// when it is too long to read (0x0100).
int FirstLine(const NtpLines& ntp, const char* word, std::string* line) {
  const std::optional<size_t> at = ntp.Find(word);
  if (!at) {
    return 0;
  }
  if (ntp.lines[*at].size() + 1 > kLineSize) {
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    return -1;
  }
  *line = ntp.lines[*at];
  return 1;
}

// The server line to keep, marked "prefer": the first line that has the mark, else the
// first server line with the mark added (before a line's carriage return, if it has one),
// else the local clock. Empty when a line could not be read.
std::string PreferredLine(const NtpLines& ntp) {
  std::string line;
  const int prefer = FirstLine(ntp, "prefer", &line);
  if (prefer < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to get prefer line in /etc/ntp.conf." VEMO_ERROR_FORMAT,
              kSource, __LINE__, VEMO_ERROR_ARGS);
    return "";
  }
  if (prefer > 0) {
    return line;
  }
  const int server = FirstLine(ntp, "server", &line);
  if (server < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to get server line in /etc/ntp.conf." VEMO_ERROR_FORMAT,
              kSource, __LINE__, VEMO_ERROR_ARGS);
    return "";
  }
  if (server == 0) {
    return "server 127.127.1.0 prefer";
  }
  const size_t end = !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
  return line.insert(end, " prefer");
}

// Drops the log, clock driver, drift file and pool lines and leaves one server line,
// the preferred one, at the end. All of it is one rewrite of the file, so that a boot cut
// in the middle finds either the old file or the new one, and picks the same server.
void Clean(NtpLines* ntp) {
  ntp->RemoveFirst("logfile");
  ntp->RemoveFirst("fudge");
  ntp->RemoveFirst("driftfile");
  // Without a preferred line to put back, the server lines stay as they are.
  const std::string preferred = PreferredLine(*ntp);
  if (!preferred.empty()) {
    for (std::optional<size_t> at; (at = ntp->Find("server"));) {
      ntp->lines.erase(ntp->lines.begin() + static_cast<std::ptrdiff_t>(*at));
    }
    // A line marked "prefer" that names no server stays where it is, replaced.
    if (const std::optional<size_t> at = ntp->Find("prefer")) {
      ntp->lines[*at] = preferred;
    } else {
      ntp->lines.push_back(preferred);
      ntp->ended = true;
    }
  }
  ntp->RemoveFirst("includefile /etc/ntp.conf.pool");
}

// Rewrites ntp.conf cleaned; false after recording the failure.
bool RewriteNtpConf() {
  vemo::core::RewrittenFile file;
  if (vemo::core::OpenForRewrite(VEMO_NTP_CONF, "r", vemo::core::IfMissing::kFail, &file) !=
      vemo::core::OpenResult::kOpened) {
    return false;
  }
  std::string text;
  if (file.file.ReadAll(&text) != 0) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    return false;
  }
  NtpLines ntp = SplitLines(text);
  Clean(&ntp);
  const std::string cleaned = ntp.Text();
  if (cleaned == text) {
    return true;
  }
  vemo::core::FileRewrite rewrite;
  if (!rewrite.Begin(file.path)) {
    return false;
  }
  if (std::fwrite(cleaned.data(), 1, cleaned.size(), rewrite.out()) != cleaned.size()) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return false;
  }
  return rewrite.Commit(file.st, vemo::core::FileRewrite::kRemoveTemp);
}

}  // namespace

int UpdateNtpConf(void) {
  if (VEMOCrontabLineUpdate("/usr/sbin/ntpdate", nullptr, 0) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to remove ntpdate in /etc/crontab." VEMO_ERROR_FORMAT, kSource,
              __LINE__, VEMO_ERROR_ARGS);
  }
  if (!VLIBCFileExist(VEMO_NTP_CONF)) {
    return 0;
  }
  if (!RewriteNtpConf()) {
    vemo::Log(LOG_ERR, "%s:%d Failed to rewrite /etc/ntp.conf." VEMO_ERROR_FORMAT, kSource,
              __LINE__, VEMO_ERROR_ARGS);
    return 0;
  }
  // The pool file goes once no line includes it; a boot cut before finds the line gone
  // and removes the file then.
  vemo::platform::RemoveFile(vemo::platform::Path::Appliance(kPoolFile));
  return 0;
}
