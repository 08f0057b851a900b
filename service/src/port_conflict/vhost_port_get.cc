/*
 * Collects the ports of a web server's virtual hosts from a configuration file. Each trimmed line
 * that starts with "Listen" counts against both the "maxvhost" setting and the caller's array
 * size. Such a line contributes its last blank-separated word when that word is a plain port. It
 * returns the number of ports stored, 0 when the file does not exist, and -1 on bad arguments, a
 * max outside 1..100, an open or read failure, or too many Listen lines.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/file_status.h"
#include "core/key_value.h"
#include "core/line_reader.h"
#include "core/log.h"
#include "platform/file.h"
#include "platform/path.h"
#include "port_text.h"
#include "service/port_conflict.h"
#include "text_field.h"

namespace {

constexpr char kSource[] = "vhost_port_get";
constexpr int kDefaultMaxVhost = 30;
constexpr int kMaxVhost = 100;

// "maxvhost" of the settings file: 30 when missing or unreadable, else its number.
int MaxVhost() {
  char value[16];
  if (VLIBCFileGetKeyValue(VEMO_INFO_FILE, "maxvhost", value, sizeof value, 0) <= 0) {
    return kDefaultMaxVhost;
  }
  // atoi gives 0 for text that is not a number, and the caller rejects 0 as below 1.
  return std::atoi(value);
}

}  // namespace

int VEMOVHostPortGet(const char* szFile, int* pPorts, int cPorts) {
  if (szFile == nullptr || pPorts == nullptr || cPorts < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const int max_vhost = MaxVhost();
  if (max_vhost < 1 || max_vhost > kMaxVhost) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    vemo::Log(LOG_ERR, "%s:%d wrong max vhost num: %d", kSource, __LINE__, max_vhost);
    return -1;
  }
  if (!VLIBCFileExist(szFile)) {
    return 0;
  }
  vemo::platform::File file =
      vemo::platform::File::OpenStream(vemo::platform::Path::Appliance(szFile), "r");
  if (!file) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return -1;
  }
  vemo::core::LineReader lines(file.Stream("r"));
  std::string_view line;
  int listens = 0;
  int found = 0;
  while (lines.Next(&line)) {
    line = vemo::service::TrimBlanks(line);
    if (line.substr(0, 6) != "Listen") {
      continue;
    }
    // Every Listen line counts, even one whose port cannot be parsed. With maxvhost 30, the 31st
    // Listen line fails the whole call, whatever cPorts is.
    if (++listens > max_vhost || listens > cPorts) {
      VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
      vemo::Log(LOG_ERR, "%s:%d The number of virtual host port is greater than %d!!", kSource,
                __LINE__, max_vhost);
      return -1;
    }
    size_t blank = line.rfind(' ');
    if (blank == std::string_view::npos) {
      blank = line.rfind('\t');
    }
    int port = 0;
    if (blank != std::string_view::npos &&
        vemo::service::ParsePort(line.substr(blank + 1), &port)) {
      pPorts[found++] = port;
    }
  }
  if (lines.failed()) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    return -1;
  }
  return found;
}
