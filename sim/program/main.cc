// vemosim: the simulated appliance on a development machine. Creates and inspects a
// simulated appliance root, builds upgrade patches, shows the flash and the flash patch
// plan, sets faults and free space, and draws the live progress of an update.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/env.h"
#include "sim/appliance_root.h"
#include "sim/flash_report.h"
#include "sim/patch_builder.h"
#include "sim/progress_view.h"
#include "sim/sim_conf.h"
#include "updater/flash_report.h"

namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] =
    "usage:\n"
    "  vemosim create ROOT [standard|junior]\n"
    "  vemosim patch DIR MAJOR.MINOR.BUILD [--junior] [--updater PATH] [NAME=]IMAGE...\n"
    "  vemosim show ROOT\n"
    "  vemosim plan ROOT PATCH_DIR\n"
    "  vemosim fault ROOT OPERATION DEVICE CALLS    (e.g. fault ROOT write mtd2 1,2,3)\n"
    "  vemosim fault ROOT reserve|release ERRNO     (e.g. fault ROOT reserve EBUSY)\n"
    "  vemosim free ROOT PATH BYTES                 (e.g. free ROOT /volume1 8192000)\n"
    "  vemosim clear ROOT\n"
    "  vemosim watch ROOT [PROGRAM [ARGUMENT...]]\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// The updater program built beside this one, or "" when there is none.
std::string BuiltUpdater() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    return "";
  }
  for (const fs::path& candidate :
       {self.parent_path() / "updater", self.parent_path().parent_path() / "updater/updater"}) {
    if (fs::is_regular_file(candidate) && access(candidate.c_str(), X_OK) == 0) {
      return candidate.string();
    }
  }
  return "";
}

int Patch(const std::vector<std::string>& args) {
  vemo::sim::PatchSpec spec;
  if (args.size() < 2 || !vemo::sim::ParseVersion(args[1], &spec)) {
    return Usage();
  }
  spec.directory = args[0];
  spec.updater = BuiltUpdater();
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--junior") {
      spec.model = vemo::sim::Model::kJunior;
    } else if (args[i] == "--updater" && i + 1 < args.size()) {
      spec.updater = args[++i];
    } else {
      size_t equals = args[i].find('=');
      std::string source = equals == std::string::npos ? args[i] : args[i].substr(equals + 1);
      std::string name = equals == std::string::npos ? fs::path(source).filename().string()
                                                     : args[i].substr(0, equals);
      spec.images.emplace_back(name, source);
    }
  }
  vemo::sim::BuildPatch(spec);
  std::printf("patch %d.%d-%d in %s%s\n", spec.major, spec.minor, spec.build,
              spec.directory.c_str(), spec.updater.empty() ? " (without the updater)" : "");
  return 0;
}

// A syslog capture file for the library's messages, removed at exit.
class SyslogCapture {
 public:
  SyslogCapture() {
    char name[] = "/tmp/vemosim-syslog.XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) {
      close(fd);
      path_ = name;
    }
  }
  ~SyslogCapture() {
    if (!path_.empty()) {
      unlink(path_.c_str());
    }
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

int RootCommand(const std::string& command, const std::string& root_arg,
                const std::vector<std::string>& args) {
  const std::string root = fs::absolute(root_arg).lexically_normal().string();
  if (command == "create") {
    if (args.size() > 1 || (args.size() == 1 && args[0] != "standard" && args[0] != "junior")) {
      return Usage();
    }
    const bool junior = args.size() == 1 && args[0] == "junior";
    vemo::sim::CreateRoot(root, junior ? vemo::sim::Model::kJunior : vemo::sim::Model::kStandard);
    std::printf("%s model appliance in %s\n", junior ? "junior" : "standard", root.c_str());
    return 0;
  }
  if (!fs::is_directory(root)) {
    throw std::runtime_error("no appliance root " + root);
  }
  SyslogCapture syslog;
  auto env = vemo::platform::NewSimulatedEnv(root, syslog.path());
  vemo::platform::Env::Install(env.get());
  if (command == "show" && args.empty()) {
    return vemo::updater::ShowFlash(stdout);
  }
  if (command == "plan" && args.size() == 1) {
    return vemo::sim::ShowPlan(fs::absolute(args[0]).lexically_normal().string(), syslog.path(),
                               stdout);
  }
  if (command == "fault" && args.size() == 3) {
    vemo::sim::SetDeviceFault(args[0], args[1], args[2]);
    return 0;
  }
  if (command == "fault" && args.size() == 2) {
    vemo::sim::SetCallFault(args[0], args[1]);
    return 0;
  }
  if (command == "free" && args.size() == 2) {
    vemo::sim::SetFreeSpace(args[0], args[1]);
    return 0;
  }
  if (command == "clear" && args.empty()) {
    std::printf("%d fault settings removed\n", vemo::sim::ClearFaults());
    return 0;
  }
  if (command == "watch") {
    return vemo::sim::WatchUpdate(args, stdout, isatty(STDOUT_FILENO) == 1);
  }
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    return Usage();
  }
  const std::string command = argv[1];
  std::vector<std::string> args(argv + 3, argv + argc);
  try {
    if (command == "patch") {
      args.insert(args.begin(), argv[2]);
      return Patch(args);
    }
    return RootCommand(command, argv[2], args);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vemosim: %s\n", error.what());
    return 1;
  }
}
