#include <cerrno>
#include <cstdio>
#include <string>

#include "core/appliance_file.h"
#include "core/file_lines.h"
#include "core/file_rewrite.h"
#include "core/key_value.h"
#include "core/log.h"
#include "migration/services/service_steps.h"
#include "platform/file.h"
#include "platform/path.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kSnmpdConf[] = "/usr/vemo/etc/snmpd.conf";
// The appliance's fixed read-only SNMP community, answered on the appliance itself only.
constexpr char kCommunity[] = "vsnm";

// The community line without its line break.
std::string CommunityLine() {
  return std::string("rocommunity ") + kCommunity + " localhost";
}

bool PutCommunityLine(std::FILE* out) {
  return std::fprintf(out, "%s\n", CommunityLine().c_str()) > 0;
}

// Whether the configuration holds the community line already, as an earlier boot added it.
bool HasCommunity() {
  char line[64] = {};
  return VLIBCFileGetLine(kSnmpdConf, CommunityLine().c_str(), line, sizeof line,
                          VLIBC_LINE_AT_START | VLIBC_LINE_AT_END) > 0;
}

// With SNMP running, the community line follows the configuration after a line break,
// once: a later boot finds it there and adds nothing.
bool AppendCommunity() {
  if (HasCommunity()) {
    return true;
  }
  vemo::platform::File file =
      vemo::platform::File::OpenStream(vemo::platform::Path::Appliance(kSnmpdConf), "a");
  std::FILE* out = file ? file.Stream("a") : nullptr;
  return out != nullptr && std::fputc('\n', out) != EOF && PutCommunityLine(out) &&
         file.Close() == 0;
}

// Otherwise the community line becomes the whole file, written beside the old one and
// renamed over it (a missing file is created directly).
bool ReplaceWithCommunity() {
  vemo::core::RewrittenFile file;
  vemo::core::FileRewrite rewrite;
  switch (vemo::core::BeginRewrite(kSnmpdConf, vemo::core::IfMissing::kReport, &file, &rewrite)) {
    case vemo::core::OpenResult::kOpened:
      return PutCommunityLine(rewrite.out()) &&
             rewrite.Commit(file.st, vemo::core::FileRewrite::kRemoveTemp);
    case vemo::core::OpenResult::kMissing:
      return vemo::core::CreateWithContent(file.path, PutCommunityLine) == 1;
    case vemo::core::OpenResult::kFailed:
      break;
  }
  return false;
}

}  // namespace

int UpdateSnmpdConf(void) {
  const bool written = VLIBCFileCheckKeyValue(VEMO_INFO_FILE, "runsnmpd", "yes", 0) == 1
                           ? AppendCommunity()
                           : ReplaceWithCommunity();
  if (!written) {
    vemo::Log(LOG_ERR, "%s:%d fail to open [%s]! errno=%d/%m", kSource, __LINE__, "runsnmpd",
              errno);
    return -1;
  }
  return 0;
}
