/*
 * Reads partition `n` of a disk from the first line of sfdisk's listing in sectors. It returns the
 * size and stores the start sector and the hex type. Any missing argument or field, or a failed
 * pipe, gives -1.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/env.h"
#include "platform/handles.h"
#include "updater/precheck.h"

namespace {
constexpr char kBlanks[] = " \t";
}  // namespace

int64_t VEMOPartitionGeometryGet(int n, const char* szDisk, uint64_t* pStart, unsigned int* pType) {
  if (n < 1 || szDisk == nullptr || pStart == nullptr || pType == nullptr) {
    return -1;
  }
  std::string_view disk(szDisk);
  // Both "hda" and "/dev/hda" name the same disk.
  if (disk.substr(0, 5) == "/dev/") {
    disk.remove_prefix(5);
  }
  vemo::platform::Env* env = vemo::platform::Env::Current();
  const std::string command =
      vemo::platform::ShellQuote(env->Program("/sbin/sfdisk")) + " -l -uS -N" + std::to_string(n) +
      " " +
      vemo::platform::ShellQuote(
          vemo::platform::Path::Appliance("/dev/" + std::string(disk)).str()) +
      " 2>/dev/null";
  char line[256];
  {
    vemo::platform::UniquePipe output(env->Popen(command));
    // Only the first output line is read. The pipe is closed when this block ends.
    if (!output || std::fgets(line, sizeof line, output.get()) == nullptr) {
      return -1;
    }
  }
  // Fields: device, start, end, size, type; the type must be followed by a blank.
  std::string_view fields[5];
  std::string_view rest(line);
  for (std::string_view& field : fields) {
    const size_t begin = rest.find_first_not_of(kBlanks);
    if (begin == std::string_view::npos) {
      return -1;
    }
    rest.remove_prefix(begin);
    const size_t end = rest.find_first_of(kBlanks);
    if (end == std::string_view::npos) {
      return -1;
    }
    field = rest.substr(0, end);
    rest.remove_prefix(end);
  }
  *pStart = std::strtoull(std::string(fields[1]).c_str(), nullptr, 10);
  *pType = static_cast<unsigned int>(std::strtoul(std::string(fields[4]).c_str(), nullptr, 16));
  // For example, "/dev/hda1 63 530144 530082 83 " gives start 63, type 0x83 and size 530082. A
  // non-numeric field parses as 0.
  return std::strtoll(std::string(fields[3]).c_str(), nullptr, 10);
}
