/*
 * Reorders the directory sources of the "passwd", "shadow" and "group" lines of the name-service
 * switch so that a primary source comes just before a secondary one. VEMONsswitchSetPrimary first
 * makes sure the switch file exists, then handles each database in turn: it reads the line that
 * starts with the database name, rebuilds it through Reordered and writes it back only when the
 * text changed. A database with no line is skipped. A failed read or write returns -1 at once, and
 * lines handled before it stay rewritten.
 */
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/file_lines.h"
#include "core/file_replace.h"
#include "core/file_status.h"
#include "core/log.h"
#include "migration/directory/directory.h"

namespace {

constexpr char kSource[] = "nsswitch_set_primary";
constexpr char kNsswitch[] = "/etc/nsswitch.conf";
constexpr char kNsswitchDefaults[] = "/etc.defaults/nsswitch.conf";
constexpr char kBlanks[] = " \t";

// The sources of a database line with `secondary` taken out, `primary` appended unless
// present, then `secondary` appended; the other words keep their blanks.
std::string Reordered(std::string_view line, size_t sources_at, std::string_view primary,
                      std::string_view secondary) {
  // The result starts with the database prefix, such as "passwd:", and the kept words are added
  // after it.
  std::string result(line.substr(0, sources_at));
  bool has_primary = false;
  size_t at = sources_at;
  while (at < line.size()) {
    const size_t word = line.find_first_not_of(kBlanks, at);
    if (word == std::string_view::npos) {
      // Blanks after the last word end the walk, so trailing blanks are dropped.
      break;
    }
    size_t end = line.find_first_of(kBlanks, word);
    end = end == std::string_view::npos ? line.size() : end;
    const std::string_view text = line.substr(word, end - word);
    // Every occurrence of the secondary is dropped here, so duplicates collapse into the single
    // one appended at the end.
    if (text != secondary) {
      has_primary = has_primary || text == primary;
      // The blanks before the word are copied along with it. For example, "passwd: files ldap"
      // with primary "ldap" and secondary "files" keeps " ldap" and becomes "passwd: ldap files".
      result += line.substr(at, end - at);
    }
    at = end;
  }
  if (!has_primary) {
    result.append(" ").append(primary);
  }
  return result.append(" ").append(secondary);
}

}  // namespace

int VEMONsswitchSetPrimary(const char* szPrimary, const char* szSecondary) {
  VEMO_REQUIRE(szPrimary != nullptr && szSecondary != nullptr,
               "((void *)0) != szPrimary && ((void *)0) != szSecondary", -1);
  if (!VLIBCFileExist(kNsswitch) && VLIBCFileCopy(kNsswitchDefaults, kNsswitch) < 0) {
    return -1;
  }
  for (const char* database : {"passwd:", "shadow:", "group:"}) {
    char szLine[1024] = {};
    const int found =
        VLIBCFileGetLine(kNsswitch, database, szLine, sizeof szLine, VLIBC_LINE_AT_START);
    if (found < 0) {
      return -1;
    }
    if (found == 0) {
      continue;
    }
    const std::string line = Reordered(szLine, std::strlen(database), szPrimary, szSecondary);
    // Comparing first leaves a line that is already in order untouched, so the file is not
    // rewritten.
    if (line != szLine &&
        VLIBCFileSetLine(kNsswitch, database, line.c_str(), VLIBC_LINE_AT_START) < 0) {
      return -1;
    }
  }
  return 0;
}
