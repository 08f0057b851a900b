// Black-box tests of vemoctl's command line: help for the tool and every subcommand,
// --version, --root, and the table of bad input, each named in one line on stderr.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_root.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// ReadmeShowsTheToolsCommands expects the README synopsis to hold exactly this many command lines.
const std::vector<std::vector<std::string>> kSubcommands = {
    {"flash", "show"}, {"flash", "restore"}, {"services"},         {"port-check"},
    {"db", "dump"},    {"db", "get"},        {"db", "check"},      {"tasks", "list"},
    {"tasks", "show"}, {"tasks", "run"},     {"update", "status"},
};

// Joins words with single spaces: {"tasks", "show"} gives "tasks show".
std::string Name(const std::vector<std::string>& words) {
  std::string name;
  for (const std::string& word : words) {
    name += (name.empty() ? "" : " ") + word;
  }
  return name;
}

TEST(CommandTest, HelpOnTheToolAndEverySubcommand) {
  TempRoot root;
  for (const char* help : {"-h", "--help"}) {
    const RunResult tool = root.Run(VEMOCTL_BINARY, {help});
    EXPECT_EQ(tool.exit_status, 0);
    EXPECT_THAT(tool.out, StartsWith("usage: vemoctl [--root DIR] COMMAND"));
    EXPECT_EQ(tool.err, "");
    for (const auto& command : kSubcommands) {
      SCOPED_TRACE(Name(command) + " " + help);
      // Help wherever it stands after the subcommand's name, also after its operands.
      for (const std::vector<std::string>& extra :
           std::vector<std::vector<std::string>>{{help}, {"x", help}}) {
        std::vector<std::string> args = command;
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult result = root.Run(VEMOCTL_BINARY, args);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_THAT(result.out, StartsWith("usage: vemoctl " + Name(command)));
        EXPECT_EQ(result.err, "");
      }
      // The tool's own help lists each subcommand on a line indented by two spaces.
      EXPECT_THAT(tool.out, HasSubstr("\n  vemoctl " + Name(command)));
    }
  }
  // A group's help lists each of its subcommands.
  const RunResult group = root.Run(VEMOCTL_BINARY, {"db", "--help"});
  EXPECT_EQ(group.exit_status, 0);
  EXPECT_THAT(group.out, HasSubstr("usage: vemoctl db dump "));
  EXPECT_THAT(group.out, HasSubstr("\nusage: vemoctl db check "));
  const RunResult version = root.Run(VEMOCTL_BINARY, {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out, "vemoctl 1.1\n");
}

TEST(CommandTest, BadInputIsNamedInOneLine) {
  TempRoot root;
  root.Write("/var/db/notes.txt", "a text file, not a database\n" + std::string(300, 'x'));
  root.Write("/etc/crontab", "");
  root.MakeDir("/usr/vemo/etc");
  const std::string missing = root.Host("/none");
  const struct {
    const char* what;
    std::vector<std::string> env;
    std::vector<std::string> args;
    int status;
    // Matched as a prefix: the lines that do not end in "\n" go on past the bracketed error code.
    std::string err;  // the beginning of the one line after "vemoctl: "
  } cases[] = {
      {"missing root",
       {"VEMO_SYSROOT=" + missing},
       {"tasks", "list"},
       2,
       "system root " + missing + " (VEMO_SYSROOT) does not exist\n"},
      {"missing root by --root",
       {},
       {"--root", missing, "services"},
       2,
       "system root " + missing + " (VEMO_SYSROOT) does not exist\n"},
      {"no command", {}, {}, 2, "no command given; see \"vemoctl --help\"\n"},
      {"unknown command",
       {},
       {"flahs", "show"},
       2,
       "unknown command flahs; see \"vemoctl --help\"\n"},
      {"unknown option",
       {},
       {"--verbose", "services"},
       2,
       "unknown option --verbose; see \"vemoctl --help\"\n"},
      {"unknown subcommand",
       {},
       {"flash", "shows"},
       2,
       "flash: unknown subcommand shows (show or restore); see \"vemoctl flash --help\"\n"},
      {"missing subcommand",
       {},
       {"update"},
       2,
       "update: missing subcommand (status); see \"vemoctl update --help\"\n"},
      {"missing argument",
       {},
       {"flash", "restore"},
       2,
       "flash restore: missing PATCH_DIR; see \"vemoctl flash restore --help\"\n"},
      {"missing option value",
       {},
       {"port-check", "80/tcp", "--skip"},
       2,
       "port-check: --skip needs a value; see \"vemoctl port-check --help\"\n"},
      {"too many arguments",
       {},
       {"services", "extra"},
       2,
       "services: unexpected extra; see \"vemoctl services --help\"\n"},
      {"a file that is no database",
       {},
       {"db", "dump", "/var/db/notes.txt"},
       3,
       "cannot open " + root.Host("/var/db/notes.txt") +
           ": not a key-value database file [0xB100 "},
      {"a missing file",
       {},
       {"db", "get", "/var/db/none.db", "key"},
       3,
       "cannot open " + root.Host("/var/db/none.db") + ": No such file or directory [0x0700 "},
      {"an ID that does not exist",
       {},
       {"tasks", "show", "99"},
       3,
       "no task with ID 99: neither back-end has it [0x2000 "},
      {"a malformed port text",
       {},
       {"port-check", "70000/tcp"},
       2,
       "port-check: 70000 in 70000/tcp is not a port or range of ports (0 to 65535); see "
       "\"vemoctl port-check --help\"\n"},
  };
  // Usage errors exit with 2 and failures of the underlying libraries with 3. In every case stdout
  // stays empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult result = root.Run(VEMOCTL_BINARY, c.args, c.env);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, StartsWith("vemoctl: " + c.err));
    // Exactly one newline, so the whole message is a single line.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  // No run creates the missing root it was pointed at.
  EXPECT_FALSE(root.Exists("/none"));
}

// --root names the root as VEMO_SYSROOT does; an absolute path operand lies beneath it.
TEST(CommandTest, RootOptionAndAppliancePaths) {
  TempRoot root;
  root.Write("/etc/crontab", "");
  root.MakeDir("/usr/vemo/etc");
  root.Write("/tmp/scheduled_tasks",
             "[4]\nid=4\nname=Tidy\nstate=enabled\ntype=daily\nrun hour=1\nrun min=0\napp=a\n"
             "app name=b\naction=c\ncmd=ZXhpdCAw\n");
  root.Write("/etc/power_sched.conf", "[Power On schedule]\n[Power Off schedule]\n");
  // The simulated clock is after the task's 1:00 run hour, so under TZ=UTC0 the next trigger is
  // 01:00 on the following day.
  root.Write("/.sim.conf", "now=2013-05-15 10:30\n");
  const RunResult by_variable = root.Run(VEMOCTL_BINARY, {"tasks", "list"}, {"TZ=UTC0"});
  EXPECT_EQ(by_variable.exit_status, 0) << by_variable.err;
  EXPECT_EQ(by_variable.out, "4\tvemoschedule\tenabled\tdaily\t2013-05-16 01:00\tTidy\n");
  const RunResult by_option = root.Run(VEMOCTL_BINARY, {"--root", root.root(), "tasks", "list"},
                                       {"TZ=UTC0", "VEMO_SYSROOT="});
  EXPECT_EQ(by_option.exit_status, 0) << by_option.err;
  EXPECT_EQ(by_option.out, by_variable.out);
  const RunResult joined = root.Run(VEMOCTL_BINARY, {"--root=" + root.root(), "tasks", "list"},
                                    {"TZ=UTC0", "VEMO_SYSROOT="});
  EXPECT_EQ(joined.out, by_variable.out);
}

// The README's synopsis of vemoctl is the tool's: each line is in the tool's help and
// each command's help works.
TEST(CommandTest, ReadmeShowsTheToolsCommands) {
  const std::string readme = ReadHostFile(README_FILE);
  const size_t section = readme.find("## `vemoctl`");
  ASSERT_NE(section, std::string::npos);
  // Adding 4 skips the opening fence and its newline; the block is the first fenced one after the
  // heading.
  const size_t begin = readme.find("```\n", section) + 4;
  const std::string block = readme.substr(begin, readme.find("```", begin) - begin);
  TempRoot root;
  const std::string help = root.Run(VEMOCTL_BINARY, {"--help"}).out;
  size_t commands = 0;
  for (size_t start = 0, end; (end = block.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string line = block.substr(start, end - start);
    SCOPED_TRACE(line);
    // The synopsis line must be the first line of the help.
    if (line.rfind("vemoctl [--root DIR]", 0) == 0) {
      EXPECT_THAT(help, StartsWith("usage: " + line + "\n"));
      continue;
    }
    EXPECT_THAT(help, HasSubstr("\n  " + line + "\n"));
    std::vector<std::string> args;
    // Starts at 8, just past "vemoctl ", and collects at most two command words. It stops at a
    // bracketed option, an upper-case placeholder or a double blank, so "vemoctl tasks show ID"
    // gives {"tasks", "show"}.
    for (size_t word = 8; word < line.size() && line[word] != ' ' && args.size() < 2;) {
      const size_t blank = std::min(line.find(' ', word), line.size());
      const std::string text = line.substr(word, blank - word);
      if (text[0] == '[' || std::isupper(static_cast<unsigned char>(text[0]))) {
        break;
      }
      args.push_back(text);
      word = blank + 1;
    }
    args.push_back("--help");
    const RunResult result = root.Run(VEMOCTL_BINARY, args);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_THAT(result.out, StartsWith("usage: " + line + "\n"));
    ++commands;
  }
  // Each non-synopsis line counts as one command, so the README lists neither more nor fewer
  // commands than kSubcommands.
  EXPECT_EQ(commands, kSubcommands.size());
}

}  // namespace
}  // namespace vemo::testing
