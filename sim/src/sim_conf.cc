/*
 * Checks simulator settings and stores them as key=value lines in /.sim.conf. Device faults go
 * under fault.<op>.<device> with a list of call numbers, kernel call faults under fault.<op> with
 * an errno name, and free space under free.<path>. Each setter throws invalid_argument before
 * writing anything when its input is rejected. ClearFaults removes every fault key and leaves the
 * free-space keys.
 */
#include "sim/sim_conf.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/key_value.h"
#include "platform/errno_name.h"
#include "platform/files.h"
#include "updater/flash_report.h"
#include "updater/mtd.h"

namespace vemo::sim {
namespace {

constexpr char kSimConf[] = "/.sim.conf";

// At most 18 digits, so the stoll and stoull calls on checked text cannot overflow.
bool IsNumber(const std::string& text) {
  return !text.empty() && text.size() <= 18 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// "N[,N...]" with each N at least 1.
bool IsCallList(const std::string& text) {
  // Each comma-separated part must pass IsNumber and be at least 1: "1,3" passes, while "", "0",
  // "1,,2" and "1," fail.
  size_t at = 0;
  while (true) {
    size_t comma = text.find(',', at);
    std::string call = text.substr(at, comma == std::string::npos ? comma : comma - at);
    if (!IsNumber(call) || std::stoll(call) < 1) {
      return false;
    }
    if (comma == std::string::npos) {
      return true;
    }
    at = comma + 1;
  }
}

bool IsDevice(const std::string& name) {
  if (name == "md0" || name == "vemobios") {
    return true;
  }
  // "mtd" alone and "mtdx" fail; "mtd3" passes.
  return name.size() > 3 && name.compare(0, 3, "mtd") == 0 && IsNumber(name.substr(3));
}

// Whether the root's model has the device `name` (every model has md0 and vemobios;
// the flash devices are those of its partition table).
bool ModelHasDevice(const std::string& name) {
  if (name.compare(0, 3, "mtd") != 0) {
    return true;
  }
  // The tables are installed before gPartitionDevices is scanned up to its null device; "mtd3"
  // matches an entry whose device is "/dev/mtd3".
  updater::InstallFlashTables();
  for (int i = 0; gPartitionDevices[i].device != nullptr; ++i) {
    if ("/dev/" + name == gPartitionDevices[i].device) {
      return true;
    }
  }
  return false;
}

void Set(const std::string& key, const std::string& value) {
  // Cleared so that the message names only an errno set by the write.
  errno = 0;
  if (VLIBCFileSetKeyValue(kSimConf, key.c_str(), value.c_str(), "%s=%s\n") < 0) {
    char code[16];
    std::snprintf(code, sizeof code, " [0x%04X]", VLIBCErrorCode());
    throw std::runtime_error("cannot write " + platform::Path::Appliance(kSimConf).str() +
                             (errno != 0 ? std::string(": ") + std::strerror(errno) : "") + code);
  }
}

}  // namespace

void SetDeviceFault(const std::string& op, const std::string& device, const std::string& calls) {
  static const char* const kOperations[] = {"info", "unlock", "erase", "resize",
                                            "fis",  "open",   "write", "corrupt"};
  bool known = false;
  for (const char* name : kOperations) {
    known = known || op == name;
  }
  if (!known) {
    throw std::invalid_argument("unknown operation \"" + op + "\"");
  }
  if (!IsDevice(device)) {
    throw std::invalid_argument("unknown device \"" + device + "\" (mtdN, md0 or vemobios)");
  }
  if (!ModelHasDevice(device)) {
    throw std::invalid_argument("the model has no device \"" + device + "\"");
  }
  if (!IsCallList(calls)) {
    throw std::invalid_argument("calls must be numbers from 1, e.g. 1,2: \"" + calls + "\"");
  }
  Set("fault." + op + "." + device, calls);
}

void SetCallFault(const std::string& op, const std::string& error) {
  if (op != "reserve" && op != "release") {
    throw std::invalid_argument("unknown kernel call fault \"" + op + "\"");
  }
  // A name that ErrnoFromName maps to 0 is taken as unknown.
  if (platform::ErrnoFromName(error) == 0) {
    throw std::invalid_argument("not an errno name: \"" + error + "\"");
  }
  Set("fault." + op, error);
}

namespace {

// Whether every component of the absolute path `path` is a name: no "", "." or ".."
// (a closing slash is allowed).
bool IsPlainPath(std::string_view path) {
  // Empty components are allowed only at the end: "/a/" passes, while "/a//b", "/a/./b" and
  // "/a/../b" fail. For "/a/", "a" passes, then start 3 gives an empty part whose end equals the
  // size 3, which is allowed.
  if (path == "/") {
    return true;
  }
  for (size_t start = 1; start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if ((part.empty() && end != path.size()) || part == "." || part == "..") {
      return false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace

void SetFreeSpace(const std::string& path, const std::string& bytes) {
  // The setting is matched against the paths the programs ask about as text: it must
  // be written as they are, without ".", ".." or doubled slashes.
  if (path.empty() || path[0] != '/' || path.find('=') != std::string::npos || !IsPlainPath(path)) {
    throw std::invalid_argument("not an absolute appliance path: \"" + path + "\"");
  }
  // Zero and 8192 pass; 5000 does not.
  if (!IsNumber(bytes) || std::stoull(bytes) % 4096 != 0) {
    throw std::invalid_argument("free space must be a multiple of 4096 bytes: \"" + bytes + "\"");
  }
  Set("free." + path, bytes);
}

int ClearFaults() {
  std::vector<std::string> keys;
  std::string settings;
  platform::ReadFile(platform::Path::Appliance(kSimConf), &settings);
  std::istringstream in(settings);
  // Keys are gathered first and removed afterwards, so the file is not changed while its copy is
  // scanned; a fault line without '=' gives the whole line as its key.
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, 6, "fault.") == 0) {
      keys.push_back(line.substr(0, line.find('=')));
    }
  }
  int removed = 0;
  for (const std::string& key : keys) {
    // Only keys whose removal reports more than 0 are counted.
    removed += VLIBCFileRemoveKey(kSimConf, key.c_str()) > 0 ? 1 : 0;
  }
  return removed;
}

}  // namespace vemo::sim
