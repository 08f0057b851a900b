#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/file_replace.h"
#include "core/line_reader.h"
#include "core/log.h"
#include "migration/credentials/credential_steps.h"
#include "platform/file.h"
#include "platform/path.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kSmbPasswd[] = "/usr/vemo/etc/private/smbpasswd";
// User IDs up to this one belong to system accounts.
constexpr unsigned long kLastSystemId = 1023;

// Whether a line is the account of a system user: its second field is a decimal user ID
// up to kLastSystemId, ended by a colon. Comments, lines without a colon and IDs that
// are no number (or too large for one) are not.
bool IsSystemAccount(std::string_view line) {
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line[start] == '#') {
    return false;
  }
  const size_t colon = line.find(':', start);
  if (colon == std::string_view::npos) {
    return false;
  }
  const size_t digits = colon + 1;
  const size_t end = line.find_first_not_of("0123456789", digits);
  if (end == digits || end == std::string_view::npos || line[end] != ':') {
    return false;
  }
  errno = 0;
  const std::string number(line.substr(digits, end - digits));
  const unsigned long id = std::strtoul(number.c_str(), nullptr, 10);
  return errno != ERANGE && id <= kLastSystemId;
}

}  // namespace

int UpdateSmbPasswd(void) {
  const vemo::platform::Path path = vemo::platform::Path::Appliance(kSmbPasswd);
  vemo::platform::File file = vemo::platform::File::OpenStream(path, "r");
  std::FILE* in = file ? file.Stream("r") : nullptr;
  if (in == nullptr) {
    return -1;
  }
  std::string kept;
  int lines = 0;
  vemo::core::LineReader reader(in);
  for (std::string_view text; reader.Next(&text); ++lines) {
    if (!IsSystemAccount(text)) {
      kept += text;
    }
  }
  if (reader.failed()) {
    vemo::Log(LOG_ERR, "%s:%d read smbpasswd failed (%m) %d", kSource, __LINE__, lines);
    return -1;
  }
  // The new file replaces the old one whole, keeping its owner and mode.
  if (VLIBCFileReplaceContent(kSmbPasswd, kept.data(), static_cast<int>(kept.size())) < 0) {
    if (VLIBCErrorCode() == VLIBC_ERR_OPEN) {
      vemo::Log(LOG_ERR, "%s:%d mkstemp tmpfile failed, %m", kSource, __LINE__);
    } else {
      vemo::Log(LOG_ERR, "%s:%d write [%s] failed (%m) %d", kSource, __LINE__, path.c_str(), lines);
    }
    return -1;
  }
  return 0;
}
