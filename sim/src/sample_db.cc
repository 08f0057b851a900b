/*
 * Creates a sample configuration database at an appliance path, replacing any file there. It fills
 * the database with four fixed settings and a configuration sync time, plus the sync time of
 * /etc/vemoinfo.conf when that file exists, and returns how many records it wrote. Each failure
 * throws a runtime_error that Failure builds with the library's error code attached.
 */
#include "sim/sample_db.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "core/bdb.h"
#include "core/error.h"
#include "core/file_status.h"
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::sim {
namespace {

// The sample's configuration sync time: 2024-07-01 06:30:00 UTC.
constexpr int32_t kConfSyncTime = 1719815400;

// What failed, its cause in words and the library's error code in brackets.
std::runtime_error Failure(const std::string& what, int saved_errno) {
  char code[48];
  std::snprintf(code, sizeof code, " [0x%04X %s:%d]", VLIBCErrorCode(),
                VLIBCErrorFile() != nullptr ? VLIBCErrorFile() : "-", VLIBCErrorLine());
  return std::runtime_error(
      what + (saved_errno != 0 ? std::string(": ") + std::strerror(saved_errno) : std::string()) +
      code);
}

}  // namespace

int WriteSampleDatabase(const std::string& path) {
  const platform::Path host = platform::Path::Appliance(path);
  // Rejects relative paths, paths with a closing slash, and paths whose appliance mapping gives an
  // empty host path.
  if (path.empty() || path[0] != '/' || host.empty() || path.back() == '/') {
    throw std::invalid_argument("not an absolute appliance path of a file: \"" + path + "\"");
  }
  if (platform::IsDirectory(host)) {
    throw std::invalid_argument(host.str() + " is a directory, not a database file");
  }
  platform::MakeDirectories(host.Parent());
  if (platform::RemoveTree(host) != 0) {
    throw std::runtime_error("cannot replace " + host.str() + ": " + std::strerror(errno));
  }
  // Cleared so that the errno reported on failure can only come from the open.
  errno = 0;
  // The deleter closes the database on every exit, including the throws from check.
  const std::unique_ptr<VEMO_BDB, int (*)(VEMO_BDB*)> db(
      VLIBCBdbOpen(path.c_str(), O_RDWR | O_CREAT, 0), VLIBCBdbClose);
  if (!db) {
    throw Failure("cannot create the database " + host.str(), errno);
  }
  int records = 0;
  const auto check = [&](int result, const char* what) {
    if (result != 0) {
      throw Failure(std::string("cannot write ") + what + " into " + host.str(), errno);
    }
    ++records;
  };
  static const char* const kSettings[][2] = {
      {"hostname", "vemo-nas"},
      {"timezone", "Amsterdam"},
      {"workgroup", "WORKGROUP"},
      {"admin_port", "5000"},
  };
  for (const auto& [key, value] : kSettings) {
    // Both lengths count the closing NUL, so keys and values are stored as C strings.
    check(VLIBCBdbSet(db.get(), key, std::strlen(key) + 1, value, std::strlen(value) + 1), key);
  }
  check(VLIBCBdbConfSyncTimeSet(db.get(), kConfSyncTime), "the configuration sync time");
  if (VLIBCFileExist("/etc/vemoinfo.conf") == 1) {
    check(VLIBCBdbFileSyncTimeSet(db.get(), "/etc/vemoinfo.conf"),
          "the sync time of /etc/vemoinfo.conf");
  }
  // Five records, or six when /etc/vemoinfo.conf exists.
  return records;
}

}  // namespace vemo::sim
