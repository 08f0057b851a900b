// Black-box tests of vemosim's command line: help, usage mistakes and bad input, each
// with its one-line reason and exit status, and the README's commands as the tool runs
// them.
#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/file.h"
#include "platform/files.h"
#include "tool_fixture.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The verbs the help test walks; each needs help of its own and a synopsis line in the tool's
// help.
const char* const kVerbs[] = {"create", "patch", "show", "plan",     "fault",
                              "free",   "clear", "db",   "powercut", "watch"};

class VemosimTest : public ToolTest {};

TEST_F(VemosimTest, HelpOnTheToolAndEveryVerb) {
  for (const char* flag : {"-h", "--help"}) {
    RunResult tool = Sim({flag});
    EXPECT_EQ(tool.exit_status, 0) << flag;
    EXPECT_THAT(tool.out, StartsWith("usage: vemosim VERB ARGUMENT...\n"));
    EXPECT_EQ(tool.err, "");
    for (const char* verb : kVerbs) {
      SCOPED_TRACE(std::string(verb) + " " + flag);
      RunResult help = Sim({verb, flag});
      EXPECT_EQ(help.exit_status, 0);
      EXPECT_THAT(help.out, StartsWith(std::string("usage:\n  vemosim ") + verb + " "));
      EXPECT_EQ(help.err, "");
      // The tool's overall help, captured above for this flag, must list every verb's synopsis
      // line.
      EXPECT_THAT(tool.out, HasSubstr(std::string("  vemosim ") + verb + " "));
    }
  }
  // Help wins over the other arguments; create makes no root named "-h".
  EXPECT_EQ(Sim({"create", root_.root() + "/new", "-h"}).exit_status, 0);
  EXPECT_FALSE(std::filesystem::exists(root_.root() + "/new"));
  EXPECT_EQ(Sim({"create", "-h"}).exit_status, 0);
  // A relative "-h" would land in the test's current directory, so that is where its absence is
  // checked.
  EXPECT_FALSE(std::filesystem::exists("-h"));
  EXPECT_EQ(Sim({"watch", root_.root(), "--help"}).exit_status, 0);

  RunResult version = Sim({"--version"});
  EXPECT_EQ(version.exit_status, 0);
  // The version is two dot-separated numbers and a newline, with nothing else on the line.
  EXPECT_THAT(version.out, ::testing::MatchesRegex("vemosim [0-9]+\\.[0-9]+\n"));
}

TEST_F(VemosimTest, BadInputGetsOneLineInWords) {
  Create();
  // A regular file used as a root, a create target and a patch directory, to draw the "not a
  // directory" errors.
  const std::string file = images_dir_ + "/plain";
  WriteHostFile(file, "not a directory");
  // A path beside the root that nothing ever creates.
  const std::string missing = root_.root() + "/../no-such-root";
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string message;
  } kCases[] = {
      {"no verb", {}, 2, "vemosim: missing verb (vemosim -h for help)"},
      {"unknown verb", {"bogus"}, 2, "vemosim: unknown verb \"bogus\" (vemosim -h for help)"},
      {"missing root", {"show", missing}, 2, "no appliance root "},
      {"missing root of fault", {"fault", missing, "write", "mtd1", "1"}, 2, "no appliance root "},
      {"missing root of watch", {"watch", missing}, 2, "no appliance root "},
      {"missing root of powercut", {"powercut", missing}, 2, "no appliance root "},
      {"missing argument", {"show"}, 2, "vemosim show: missing ROOT (vemosim show -h for help)"},
      {"missing patch directory", {"plan", root_.root()}, 2, "vemosim plan: missing PATCH_DIR"},
      {"missing calls", {"fault", root_.root(), "write"}, 2, "vemosim fault: missing DEVICE"},
      {"extra argument", {"clear", root_.root(), "x"}, 2, "unexpected argument \"x\""},
      {"unknown option", {"show", "--all"}, 2, "vemosim show: unknown option \"--all\""},
      {"unknown patch option",
       {"patch", patch_dir_, "4.2.2100", "--fast"},
       2,
       "unknown option \"--fast\""},
      {"root that is a file", {"show", file}, 2, "is not a directory"},
      {"create over a file", {"create", file}, 2, "exists and is not a directory"},
      {"patch directory that is a file", {"plan", root_.root(), file}, 2, "is not a directory"},
      {"unknown model",
       {"create", root_.root() + "/../other", "mini"},
       2,
       "unknown model \"mini\" (standard or junior)"},
      {"malformed version", {"patch", patch_dir_, "4.2", file}, 2, "malformed version \"4.2\""},
      {"malformed calls", {"fault", root_.root(), "write", "mtd1", "x"}, 2, "calls must be"},
      {"malformed errno", {"fault", root_.root(), "reserve", "EBUZY"}, 2, "not an errno name"},
      {"malformed bytes", {"free", root_.root(), "/volume1", "12"}, 2, "multiple of 4096"},
      {"relative appliance path",
       {"db", root_.root(), "etc/x.db"},
       2,
       "not an absolute appliance path"},
      {"database path that is a directory",
       {"db", root_.root(), "/volume1"},
       2,
       "is a directory, not a database file"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    RunResult result = Sim(c.args);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_THAT(result.err, HasSubstr(c.message));
    // Every mistake is reported on exactly one line, so even the "no appliance root " cases must
    // end with the help hint's closing parenthesis.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_THAT(result.err, ::testing::EndsWith(")\n"));  // how to get help
    EXPECT_EQ(result.out, "");
  }
  // The refused create of an unknown model left no directory behind, and the db case aimed at
  // /volume1 left that directory in place.
  EXPECT_FALSE(std::filesystem::exists(root_.root() + "/../other"));
  EXPECT_TRUE(root_.Exists("/volume1"));
}

// powercut undoes what was not synced and empties "/tmp"; a second one finds nothing to
// undo.
TEST_F(VemosimTest, PowerCutUndoesWhatWasNotSynced) {
  Create();
  // A file in "/tmp", which powercut is expected to empty.
  root_.Write("/tmp/update.message", "x");
  const std::string settings = root_.Read("/etc/vemoinfo.conf");
  {
    // Writes made inside this block go through the simulation and leave "/.sim.journal" behind;
    // the block closes before the tool runs.
    ScopedSimulation simulation(root_);
    platform::File file =
        platform::File::Open(platform::Path::Appliance("/etc/vemoinfo.conf"), O_WRONLY | O_TRUNC);
    ASSERT_TRUE(file);
    ASSERT_EQ(file.WriteAll("x", 1), 0);
    ASSERT_EQ(platform::MakeDirectory(platform::Path::Appliance("/etc/new"), 0755), 0);
  }
  ASSERT_TRUE(root_.Exists("/.sim.journal"));
  // The second pass finds no journal, so it must still succeed silently and leave the same state.
  for (int run = 0; run < 2; ++run) {
    RunResult cut = Sim({"powercut", root_.root()});
    EXPECT_EQ(cut.exit_status, 0) << cut.err;
    EXPECT_EQ(cut.out + cut.err, "");
    EXPECT_EQ(root_.Read("/etc/vemoinfo.conf"), settings);
    EXPECT_FALSE(root_.Exists("/etc/new"));
    EXPECT_FALSE(root_.Exists("/tmp/update.message"));
    EXPECT_FALSE(root_.Exists("/.sim.journal"));
  }
}

TEST_F(VemosimTest, ShowAndPlanExitStatuses) {
  Create();
  EXPECT_EQ(Sim({"show", root_.root()}).exit_status, 0);
  // Changing mtd2's offset makes the geometry disagree; show then exits 1 instead of 0.
  root_.Write("/sys/class/mtd/mtd2/offset", "0\n");
  RunResult flagged = Sim({"show", root_.root()});
  EXPECT_EQ(flagged.exit_status, 1);
  EXPECT_THAT(flagged.out, HasSubstr("GEOMETRY differs"));
  // One erase block of 'x' in place of the flash directory partition: show reports the missing
  // erased record on stdout and the read failure on stderr, still with status 1.
  root_.Write("/dev/mtd7", std::string(sim::kEraseBlock, 'x'));
  RunResult unreadable = Sim({"show", root_.root()});
  EXPECT_EQ(unreadable.exit_status, 1);
  EXPECT_THAT(unreadable.out, HasSubstr("It holds no erased record before the device's end."));
  EXPECT_THAT(unreadable.err, HasSubstr("cannot be read"));
}

TEST_F(VemosimTest, PlanStopsWhereThePreCheckWould) {
  Create();
  const std::string kernel = Image("zImage", 1000);
  const struct {
    const char* what;
    std::vector<std::string> patch;
    std::string first_line;
  } kCases[] = {
      {"a junior patch",
       {"4.2.2100", "--junior", kernel},
       "the patch is for the model \"VS-110_junior\", the appliance is a \"VS-410\" (error 12, "
       "another model)."},
      {"the installed build",
       {"4.1.2000", kernel},
       "the patch's build is not newer than the installed one (patch 4.1-2000, installed "
       "4.1-2000) (error 10)."},
      {"major version 1", {"1.9.2100", kernel}, "a major version is 1 or lower"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case builds its patch directory afresh; the patch command itself succeeds and only plan
    // refuses it.
    std::filesystem::remove_all(patch_dir_);
    std::vector<std::string> args = {"patch", patch_dir_};
    args.insert(args.end(), c.patch.begin(), c.patch.end());
    ASSERT_EQ(Sim(args).exit_status, 0);
    RunResult result = Sim({"plan", root_.root(), patch_dir_});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_THAT(result.out,
                StartsWith("The update would stop before the flash plan: " + c.first_line));
    // The refusal is a single line of stdout.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
  }
  // The gate's verdict stays out of the appliance's update log and message file.
  EXPECT_FALSE(root_.Exists("/var/log/vemoupdate.log"));
  EXPECT_FALSE(root_.Exists("/tmp/update.message"));

  // The last case's patch without its VERSION file gives error 7 before any other check.
  std::filesystem::remove(patch_dir_ + "/VERSION");
  RunResult result = Sim({"plan", root_.root(), patch_dir_});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out,
            "The update would stop before the flash plan: the patch's VERSION file is missing or "
            "bad (error 7).\n");
}

// The README's block of vemosim command lines: each line's command, without its example.
std::vector<std::string> ReadmeSynopsis(std::string* flash_map) {
  // VEMO_SOURCE_DIR locates the README in the source tree, not in the build directory.
  std::ifstream readme(std::string(VEMO_SOURCE_DIR) + "/README.md");
  std::vector<std::string> lines;
  bool in_section = false;
  bool in_block = false;
  bool in_map = false;
  size_t indent = 0;  // of the code block (blocks in a list item are indented)
  for (std::string line; std::getline(readme, line);) {
    // The section starts at the "### `vemosim`" heading and ends at the next "## " or "### "
    // heading.
    if (line.rfind("### `vemosim`", 0) == 0) {
      in_section = true;
    } else if (line.rfind("## ", 0) == 0 || line.rfind("### ", 0) == 0) {
      in_section = false;
    }
    // find_first_not_of returns npos on a blank or all-space line; clamping to the line's size
    // keeps compare and erase in range.
    const size_t text = std::min(line.find_first_not_of(' '), line.size());
    // A fence toggles the block and records its indent, so blocks nested in list items are read;
    // it also ends any flash map.
    if (in_section && line.compare(text, 3, "```") == 0) {
      in_block = !in_block;
      indent = text;
      in_map = false;
      continue;
    }
    // Removes the fence's indent but never more than the line's own leading spaces, so a less
    // indented line loses only its spaces.
    line.erase(0, std::min(indent, text));
    // Once a line inside a block starts with "Flash map", every following line up to the closing
    // fence goes into the map.
    in_map = in_map || (in_block && line.rfind("Flash map", 0) == 0);
    if (in_map) {
      *flash_map += line + "\n";
    } else if (in_block && line.rfind("vemosim ", 0) == 0) {
      // Three spaces separate a command from its example: "vemosim show ROOT   vemosim show /r"
      // keeps "vemosim show ROOT"; a line without them is kept whole.
      lines.push_back(line.substr(0, line.find("   ")));
    }
  }
  return lines;
}

TEST_F(VemosimTest, TheReadmeShowsWhatTheToolDoes) {
  std::string readme_map;
  const std::vector<std::string> synopsis = ReadmeSynopsis(&readme_map);
  std::vector<std::string> help;
  std::istringstream tool(Sim({"--help"}).out);
  for (std::string line; std::getline(tool, line);) {
    // The tool's help indents each synopsis line by two spaces, which are dropped to match the
    // README's lines.
    if (line.rfind("  vemosim ", 0) == 0) {
      help.push_back(line.substr(2));
    }
  }
  // The README must list the same synopsis lines as the help, in the same order.
  EXPECT_EQ(synopsis, help);

  // Every command of the block, and its example, on a fresh root.
  const std::string& root = root_.root();
  // The commands run in this order on one root: patch fills patch_dir_ for plan, and clear runs
  // after the faults it removes.
  const std::vector<std::vector<std::string>> kCommands = {
      {"create", root, "standard"},
      {"patch", patch_dir_, "4.2.2100", Image("zImage", 26 * sim::kEraseBlock - 1000),
       Image("rd.bin", 40 * size_t{sim::kEraseBlock})},
      {"show", root},
      {"plan", root, patch_dir_},
      {"fault", root, "write", "mtd2", "1,2,3"},
      {"fault", root, "reserve", "EBUSY"},
      {"free", root, "/volume1", "8192000"},
      {"clear", root},
      {"db", root, "/usr/vemo/etc/sample.db"},
      {"watch", root, "true"},
  };
  // Each command must succeed; its error text is printed when one does not.
  for (const std::vector<std::string>& command : kCommands) {
    RunResult result = Sim(command);
    EXPECT_EQ(result.exit_status, 0) << command[0] << ": " << result.err;
  }
  // The README's flash map is the one of a fresh standard root.
  std::filesystem::remove_all(root);
  // The faults, free setting and clear above changed the root, so the map is compared against a
  // newly created one at the same path.
  Create();
  ASSERT_FALSE(readme_map.empty());
  // The README's flash map must appear verbatim in show's output.
  EXPECT_THAT(Sim({"show", root}).out, HasSubstr(readme_map));
}

}  // namespace
}  // namespace vemo::testing
