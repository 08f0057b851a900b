// vemosim: the simulated appliance on a development machine. Creates and inspects a
// simulated appliance root, builds upgrade patches, shows the flash and the flash patch
// plan, sets faults and free space, makes a sample key-value database, cuts the power
// of a root and draws the live progress of an update.
//
// Exit statuses: 0 done (nothing flagged); 1 show or plan flagged a problem; 2 a usage
// mistake or bad input (one line on stderr naming it); 3 the operation failed. watch
// returns its program's exit status.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/files.h"
#include "platform/power_cut.h"
#include "platform/process.h"
#include "sim/appliance_root.h"
#include "sim/flash_report.h"
#include "sim/patch_builder.h"
#include "sim/progress_view.h"
#include "sim/sample_db.h"
#include "sim/sim_conf.h"
#include "updater/flash_report.h"

namespace {

namespace fs = std::filesystem;

// Exit statuses besides 0. kExitFlagged comes from show and plan. kExitUsage comes from
// UsageMistake, so also from any std::invalid_argument a verb throws. kExitFailure comes from
// RunVerb for any other std::exception.
constexpr int kExitFlagged = 1;
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 3;

using Args = std::vector<std::string>;

// One entry of kVerbs. main matches name against the first argument, and RunVerb checks the count
// of the remaining arguments against min_args..max_args before calling run. The help texts print
// synopsis and description.
struct Verb {
  const char* name;
  const char* synopsis;     // after "vemosim "; a second form on a line of its own
  const char* description;  // the help text, lines ending in '\n'
  // MissingArgument names a missing argument by counting words of the synopsis's first form, so
  // that form must list its required arguments before any bracketed, optional one.
  size_t min_args;          // arguments after the verb
  size_t max_args;
  int (*run)(const Args& args);
};

// A host path as given (relative ones from the current directory), made absolute.
std::string HostPath(const std::string& path) {
  // fs::absolute prefixes the current directory without reading the disk, and lexically_normal
  // then drops "." and folds ".." as text. From /home/u, "../r/./x" becomes /home/r/x even when it
  // does not exist, and symbolic links are left as they are.
  return fs::absolute(path).lexically_normal().string();
}

// The appliance root ROOT: an existing directory, installed as the process's simulated
// appliance while the session lasts.
class RootSession {
 public:
  // The root is checked before anything is installed, so a throw here leaves the previous
  // environment in place, and no destructor runs for it.
  explicit RootSession(const std::string& root_arg) : root_(HostPath(root_arg)) {
    struct stat st;
    if (vemo::platform::StatFile(vemo::platform::Path::Host(root_), &st) != 0) {
      throw std::invalid_argument("no appliance root " + root_ + ": " + std::strerror(errno));
    }
    if (!S_ISDIR(st.st_mode)) {
      throw std::invalid_argument("the appliance root " + root_ + " is not a directory");
    }
    // When MakeTempFile fails, syslog_ stays empty, so the destructor has no capture file to
    // remove.
    vemo::platform::Path syslog = vemo::platform::Path::Host("/tmp/vemosim-syslog.XXXXXX");
    if (vemo::platform::MakeTempFile(&syslog)) {
      syslog_ = syslog.str();
    }
    env_ = vemo::platform::NewSimulatedEnv(root_, syslog_);
    // Install returns the environment it replaces. Keeping it lets the destructor put it back, so
    // sessions nest. env_ is owned here because it must stay alive while installed.
    previous_ = vemo::platform::Env::Install(env_.get());
  }
  // The previous environment is restored first, so the capture file is removed under it rather
  // than under the simulated root.
  ~RootSession() {
    vemo::platform::Env::Install(previous_);
    if (!syslog_.empty()) {
      vemo::platform::RemoveFile(vemo::platform::Path::Host(syslog_));
    }
  }
  // A copy's destructor would restore the same previous environment a second time, so copying is
  // deleted.
  RootSession(const RootSession&) = delete;
  RootSession& operator=(const RootSession&) = delete;

  const std::string& root() const { return root_; }
  // The capture of the library's syslog messages during this run.
  const std::string& syslog() const { return syslog_; }

 private:
  std::string root_;
  std::string syslog_;
  std::unique_ptr<vemo::platform::Env> env_;
  vemo::platform::Env* previous_ = nullptr;
};

// The host's files as they stand while a root or a patch is made: what the tool writes
// is there as an installer leaves it, never on a simulated disk's journal (not even when
// VEMO_SYSROOT names the root being made).
class HostSession {
 public:
  // Members are initialised in declaration order, env_ before previous_, so Install always
  // receives an environment that already exists.
  HostSession()
      : env_(vemo::platform::NewApplianceEnv(SyslogFile())),
        previous_(vemo::platform::Env::Install(env_.get())) {}
  ~HostSession() { vemo::platform::Env::Install(previous_); }
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

 private:
  static std::string SyslogFile() {
    // VEMO_SYSLOG_FILE from the process environment, or "" when it is unset.
    const char* syslog = std::getenv("VEMO_SYSLOG_FILE");
    return syslog == nullptr ? "" : syslog;
  }

  std::unique_ptr<vemo::platform::Env> env_;
  vemo::platform::Env* previous_ = nullptr;
};

// The updater program built beside this one, or "" when there is none.
std::string BuiltUpdater() {
  // An empty ProgramFile means the program's own path is unknown. Otherwise the program's folder
  // is tried first, then updater/updater beside that folder. For vemosim at build/sim/vemosim
  // these are build/sim/updater and build/updater/updater.
  const vemo::platform::Path program = vemo::platform::ProgramFile();
  if (program.empty()) {
    return "";
  }
  const fs::path self = program.str();
  for (const fs::path& candidate :
       {self.parent_path() / "updater", self.parent_path().parent_path() / "updater/updater"}) {
    if (vemo::platform::IsExecutableFile(vemo::platform::Path::Host(candidate.string()))) {
      return candidate.string();
    }
  }
  return "";
}

int Create(const Args& args) {
  // args[0] is ROOT and args[1], when given, is the model. The model is checked before anything is
  // written, so a bad name changes nothing.
  if (args.size() == 2 && args[1] != "standard" && args[1] != "junior") {
    throw std::invalid_argument("unknown model \"" + args[1] + "\" (standard or junior)");
  }
  const bool junior = args.size() == 2 && args[1] == "junior";
  const std::string root = HostPath(args[0]);
  // The root is written under a HostSession, so its files land on the host as they are, not in a
  // simulated journal.
  HostSession session;
  vemo::sim::CreateRoot(root, junior ? vemo::sim::Model::kJunior : vemo::sim::Model::kStandard);
  std::printf("%s model appliance in %s\n", junior ? "junior" : "standard", root.c_str());
  return 0;
}

int Patch(const Args& args) {
  vemo::sim::PatchSpec spec;
  // The version is parsed before DIR is resolved, so a malformed version fails first. Options and
  // images may follow in any order.
  if (!vemo::sim::ParseVersion(args[1], &spec)) {
    throw std::invalid_argument("malformed version \"" + args[1] +
                                "\" (MAJOR.MINOR.BUILD, e.g. 4.2.2100)");
  }
  spec.directory = HostPath(args[0]);
  // This is the default, and a later --updater replaces it. When it is "", the summary line says
  // the patch lacks the updater.
  spec.updater = BuiltUpdater();
  HostSession session;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--junior") {
      spec.model = vemo::sim::Model::kJunior;
    } else if (args[i] == "--updater") {
      if (i + 1 == args.size()) {
        throw std::invalid_argument("--updater needs a program path");
      }
      spec.updater = HostPath(args[++i]);
    } else if (args[i].rfind("--", 0) == 0) {
      throw std::invalid_argument("unknown option \"" + args[i] + "\"");
    } else {
      // NAME=IMAGE splits at the first '='. "RedBoot Config=/tmp/rb.bin" gives the name "RedBoot
      // Config" and the absolute source /tmp/rb.bin. Without '=', the name is the source's base
      // name, so "out/zImage" is named "zImage".
      const size_t equals = args[i].find('=');
      const std::string source =
          HostPath(equals == std::string::npos ? args[i] : args[i].substr(equals + 1));
      const std::string name = equals == std::string::npos ? fs::path(source).filename().string()
                                                           : args[i].substr(0, equals);
      spec.images.emplace_back(name, source);
    }
  }
  vemo::sim::BuildPatch(spec);
  std::printf("patch %d.%d-%d in %s%s\n", spec.major, spec.minor, spec.build,
              spec.directory.c_str(), spec.updater.empty() ? " (without the updater)" : "");
  return 0;
}

int Show(const Args& args) {
  RootSession session(args[0]);
  bool flagged = false;
  // The root's flash is read through the installed simulated environment. A flash directory that
  // cannot be read counts as flagged (status 1), not as a failed operation.
  if (vemo::updater::ShowFlash(stdout, &flagged) != 0) {
    // stdout is flushed so that whatever ShowFlash printed appears before the error line when both
    // streams go to the same place.
    std::fflush(stdout);
    std::fprintf(stderr, "vemosim show: the flash directory of %s cannot be read\n",
                 session.root().c_str());
    return kExitFlagged;
  }
  return flagged ? kExitFlagged : 0;
}

int Plan(const Args& args) {
  RootSession session(args[0]);
  const std::string patch_dir = HostPath(args[1]);
  if (!vemo::platform::IsDirectory(vemo::platform::Path::Host(patch_dir))) {
    throw std::invalid_argument("the patch directory " + patch_dir + " is not a directory");
  }
  // Any nonzero ShowPlan result maps to status 1: a stop before the plan, a failed plan or a
  // missing image. The root session's syslog capture is passed so that ShowPlan can quote the
  // plan's messages.
  return vemo::sim::ShowPlan(patch_dir, session.syslog(), stdout) == 0 ? 0 : kExitFlagged;
}

int Fault(const Args& args) {
  RootSession session(args[0]);
  // RunVerb allows three or four arguments. Four means OPERATION DEVICE CALLS, and three means
  // reserve|release ERRNO. The sim_conf functions validate them, and their invalid_argument
  // becomes status 2.
  if (args.size() == 4) {
    vemo::sim::SetDeviceFault(args[1], args[2], args[3]);
  } else {
    vemo::sim::SetCallFault(args[1], args[2]);
  }
  return 0;
}

int Free(const Args& args) {
  RootSession session(args[0]);
  vemo::sim::SetFreeSpace(args[1], args[2]);
  return 0;
}

int Clear(const Args& args) {
  RootSession session(args[0]);
  // ClearFaults returns the count of removed settings; 0 when there were none.
  std::printf("%d fault settings removed\n", vemo::sim::ClearFaults());
  return 0;
}

int Db(const Args& args) {
  RootSession session(args[0]);
  const int records = vemo::sim::WriteSampleDatabase(args[1]);
  std::printf("%d records in the key-value database %s\n", records,
              vemo::platform::Path::Appliance(args[1]).c_str());
  return 0;
}

int PowerCut(const Args& args) {
  RootSession session(args[0]);
  // errno is read right after the failing call. The runtime_error makes this status 3, not 2.
  if (vemo::platform::PowerCut(vemo::platform::Path::Host(session.root())) != 0) {
    throw std::runtime_error("the disks of " + session.root() +
                             " cannot be restored: " + std::strerror(errno));
  }
  return 0;
}

int Watch(const Args& args) {
  RootSession session(args[0]);
  // Everything after ROOT is the program and its arguments, and an empty rest means waiting
  // without a program. The in-place redraw is chosen only when stdout is a terminal, so redirected
  // output gets one line per change.
  return vemo::sim::WatchUpdate(Args(args.begin() + 1, args.end()), stdout,
                                isatty(STDOUT_FILENO) == 1);
}

// The largest size_t, used as max_args: no argument count exceeds it, so the upper-bound check
// never fires for these verbs.
constexpr size_t kMany = static_cast<size_t>(-1);

// This order is the order of the tool help's listing and of main's search. Each synopsis also
// feeds MissingArgument, so its required words must agree with min_args.
const Verb kVerbs[] = {
    {"create", "create ROOT [standard|junior]",
     "Creates a simulated appliance root in the directory ROOT (which must not exist or\n"
     "be empty): a standard model (eight flash partitions, the flash directory on\n"
     "/dev/mtd7; the default) or a junior model (six, on /dev/mtd5), with the installed\n"
     "system 4.1-2000, the data volume /volume1 and stand-ins of mount, umount and sfdisk.\n",
     1, 2, Create},
    {"patch", "patch DIR MAJOR.MINOR.BUILD [--junior] [--updater PATH] [NAME=]IMAGE...",
     "Builds an upgrade patch in the directory DIR: the image files (named by their base\n"
     "name, or NAME=IMAGE for names such as \"RedBoot Config\"), a VERSION file, the\n"
     "archives hda1.tgz, packages and indexdb.tgz, and the updater built beside vemosim\n"
     "(or --updater PATH). --junior makes a patch for the junior model.\n",
     2, kMany, Patch},
    {"show", "show ROOT",
     "Draws the flash map and prints the flash directory records beside each partition's\n"
     "geometry and CRC, flagging overlaps, gaps, records and geometry that disagree, data\n"
     "longer than its partition, records without a device and partitions without a\n"
     "record. Exit status 1 when anything is flagged.\n",
     1, 1, Show},
    {"plan", "plan ROOT PATCH_DIR",
     "Checks that the patch in PATCH_DIR is for the root's model and prints, without\n"
     "writing the flash, the flash patch plan the update would make, with the flash map\n"
     "after it. Exit status 1, with the reason first, when the update would stop before\n"
     "writing or the plan writes a partition from an image the patch lacks.\n",
     2, 2, Plan},
    {"fault", "fault ROOT OPERATION DEVICE CALLS\nfault ROOT reserve|release ERRNO",
     "Makes calls of a simulated device fail: OPERATION is info, unlock, erase, resize,\n"
     "fis, open, write or corrupt, DEVICE a device of the model (mtd2, md0, vemobios),\n"
     "CALLS the failing calls counted from 1 (e.g. fault ROOT write mtd2 1,2,3); or makes\n"
     "the flash buffer's kernel call fail with ERRNO (e.g. fault ROOT reserve EBUSY).\n",
     3, 4, Fault},
    {"free", "free ROOT PATH BYTES",
     "Sets the space available under the appliance path PATH (beneath the root) to BYTES,\n"
     "a multiple of 4096 (e.g. free ROOT /volume1 8192000).\n",
     3, 3, Free},
    {"clear", "clear ROOT", "Removes every fault setting of the root.\n", 1, 1, Clear},
    {"db", "db ROOT PATH",
     "Writes a sample key-value database file (Berkeley DB 1.85) at the appliance path\n"
     "PATH beneath the root, replacing one that is there, for trying vemoctl db: four\n"
     "settings keys, the configuration sync time and the recorded modification time of\n"
     "/etc/vemoinfo.conf.\n",
     2, 2, Db},
    {"powercut", "powercut ROOT",
     "Gives the root the state its disks would show after a power loss now, once the\n"
     "programs that changed it have ended (killed, for example): every file's content,\n"
     "mode and owner as at its last sync (a file created and never synced is empty),\n"
     "every name created, removed or renamed since its folder's last sync as before,\n"
     "and /tmp emptied; then removes the journal of what was not synced\n"
     "(.sim.journal). A root with nothing pending loses only what /tmp held.\n",
     1, 1, PowerCut},
    {"watch", "watch ROOT [PROGRAM [ARGUMENT...]]",
     "The live view of an update: follows /tmp/update.progress and /tmp/update.message of\n"
     "the root and draws a bar with the step in words and the partition being written,\n"
     "then the outcome and any new message for the user. Given a program (found through\n"
     "PATH), runs it with VEMO_SYSROOT set to the root, keeps its output off the bar and\n"
     "returns its exit status; without one, waits for the next update to end (exit\n"
     "status 0 when it completed, 1 when it failed).\n",
     1, kMany, Watch},
};

// Printed after the tool help and after every verb's help.
constexpr char kPaths[] =
    "ROOT, DIR, PATCH_DIR, IMAGE and the --updater PATH are host paths (relative ones from\n"
    "the current directory); the PATH of free and db is an appliance path, beneath ROOT.\n";

// The verb's synopsis lines, each "vemosim ..." and indented by `indent`.
std::string Synopsis(const Verb& verb, const char* indent) {
  // The synopsis is split at each '\n'. "fault ROOT ...\nfault ROOT reserve|release ERRNO" yields
  // two "vemosim" lines. A trailing '\n' adds no empty line, because the loop ends when at reaches
  // the size.
  std::string text;
  size_t at = 0;
  const std::string synopsis = verb.synopsis;
  while (at < synopsis.size()) {
    // On the last line find returns npos, and min clips it to the size, so substr takes the rest.
    const size_t end = std::min(synopsis.find('\n', at), synopsis.size());
    text += indent + std::string("vemosim ") + synopsis.substr(at, end - at) + "\n";
    at = end + 1;
  }
  return text;
}

// The name of the first required argument that `given` arguments leave out ("" for none).
std::string MissingArgument(const Verb& verb, size_t given) {
  // Only the first form is used. at starts at the space after the verb's name and moves one space
  // on for each given argument. For "plan ROOT PATCH_DIR" with one argument given, it stops before
  // PATCH_DIR and returns "PATCH_DIR".
  std::string form = verb.synopsis;
  form = form.substr(0, form.find('\n'));
  size_t at = form.find(' ');
  for (size_t i = 0; at != std::string::npos && i < given; ++i) {
    at = form.find(' ', at + 1);
  }
  if (at == std::string::npos) {
    return "";
  }
  // The word runs to the next space. When there is none, the length wraps to a huge value and
  // substr takes the rest of the form.
  const std::string word = form.substr(at + 1, form.find(' ', at + 1) - at - 1);
  // A bracketed word such as "[standard|junior]" is optional, so nothing is reported as missing.
  return word[0] == '[' ? "" : word;
}

int ToolHelp() {
  std::printf("usage: vemosim VERB ARGUMENT...\n\n");
  for (const Verb& verb : kVerbs) {
    std::fputs(Synopsis(verb, "  ").c_str(), stdout);
  }
  std::printf(
      "\n%s\nvemosim VERB -h shows a verb's help; vemosim --version its version.\n"
      "Exit status: 0 done, 1 show or plan flagged a problem, 2 a usage mistake or bad\n"
      "input, 3 the operation failed; watch returns its program's.\n",
      kPaths);
  return 0;
}

int VerbHelp(const Verb& verb) {
  std::printf("usage:\n%s\n%s\n%s", Synopsis(verb, "  ").c_str(), verb.description, kPaths);
  return 0;
}

bool IsHelp(const std::string& arg) {
  return arg == "-h" || arg == "--help";
}

// where is "" or " VERB", giving for example "vemosim plan: missing PATCH_DIR (vemosim plan -h for
// help)" on stderr. The status returned is always kExitUsage.
int UsageMistake(const std::string& where, const std::string& what, const std::string& help) {
  std::fprintf(stderr, "vemosim%s: %s (%s for help)\n", where.c_str(), what.c_str(), help.c_str());
  return kExitUsage;
}

int RunVerb(const Verb& verb, const Args& args) {
  // Help anywhere before a watched program's own arguments.
  const size_t own = verb.run == Watch ? std::min<size_t>(args.size(), 2) : args.size();
  // For watch with {"r", "ls", "-l"}, own is 2, so only "r" and "ls" are checked and "-l" reaches
  // the program.
  for (size_t i = 0; i < own; ++i) {
    if (IsHelp(args[i])) {
      return VerbHelp(verb);
    }
  }
  const std::string where = std::string(" ") + verb.name;
  const std::string help = std::string("vemosim ") + verb.name + " -h";
  for (size_t i = 0; i < own; ++i) {
    // Any word of two or more characters starting with '-' is an unknown option, except for patch,
    // which reads its own options. A lone "-" passes as an argument.
    if (verb.run != Patch && args[i].size() > 1 && args[i][0] == '-') {
      return UsageMistake(where, "unknown option \"" + args[i] + "\"", help);
    }
  }
  // The count checks come after the help check, so "plan -h" shows help rather than reporting a
  // missing PATCH_DIR.
  if (args.size() < verb.min_args) {
    return UsageMistake(where, "missing " + MissingArgument(verb, args.size()), help);
  }
  if (args.size() > verb.max_args) {
    // args[verb.max_args] is the first argument past the limit.
    return UsageMistake(where, "unexpected argument \"" + args[verb.max_args] + "\"", help);
  }
  // A verb's std::invalid_argument, including RootSession's, is bad input: status 2 with the help
  // hint. Any other std::exception is a failed operation: status 3 with its message.
  try {
    return verb.run(args);
  } catch (const std::invalid_argument& error) {
    return UsageMistake(where, error.what(), help);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vemosim %s: %s\n", verb.name, error.what());
    return kExitFailure;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Only the first argument is matched against the help flags, --version and the verb names.
  // RunVerb gets the rest without it.
  const Args args(argv + 1, argv + argc);
  if (args.empty()) {
    return UsageMistake("", "missing verb", "vemosim -h");
  }
  if (IsHelp(args[0])) {
    return ToolHelp();
  }
  if (args[0] == "--version") {
    std::printf("vemosim %s\n", VEMOSIM_VERSION);
    return 0;
  }
  for (const Verb& verb : kVerbs) {
    if (args[0] == verb.name) {
      return RunVerb(verb, Args(args.begin() + 1, args.end()));
    }
  }
  return UsageMistake("", "unknown verb \"" + args[0] + "\"", "vemosim -h");
}
