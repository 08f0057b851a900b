/*
 * Tests the plug-in runner against shell scripts written into a temporary simulated root. Init
 * probes each candidate script with "--sdk-mod-ver" and keeps those whose answer matches the
 * module's version. Action runs the kept scripts with "--pre" or "--post", and exit releases the
 * list. Each script appends its base name and arguments to one record file, and the tests compare
 * that record, the kept list and the simulated syslog with expected text. The fixture builds the
 * root and the simulation before any call and calls exit at teardown.
 */
#include "service/plugin.h"

#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "stand_ins.h"
#include "test_root.h"

namespace {

using vemo::service::testing::kRecord;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

class PluginTest : public ::testing::Test {
 protected:
  // root_ is declared before simulation_, so it is constructed first and the simulation is pointed
  // at a root that already exists.
  PluginTest() : simulation_(root_) {}
  // Releases the handle at teardown, including one a test left initialised when an assertion
  // stopped it early.
  ~PluginTest() override { VEMOPluginExit(&handle_); }

  // A plug-in that answers the handshake with `version` and otherwise records its
  // arguments, then runs `body`.
  void Plugin(const std::string& path, const std::string& version, const std::string& body = "",
              mode_t mode = 0755) {
    // The version goes to printf inside single quotes, so the "\\n" callers write reaches printf
    // as a newline escape; without it the answer has no line end. The handshake exits before the
    // recording line, so probing alone leaves the record untouched.
    root_.Write(path,
                "#!/bin/sh\nif [ \"$1\" = --sdk-mod-ver ]; then printf '" + version +
                    "'; exit 0; fi\necho \"${0##*/} $*\" >> '" + root_.Host(kRecord) + "'\n" + body,
                mode);
  }

  std::vector<std::string> Scripts() const {
    std::vector<std::string> scripts;
    // The null guard covers a handle after exit or one whose module has no scripts: both give an
    // empty list.
    for (int i = 0; handle_.pScripts != nullptr && i < handle_.pScripts->nItem; ++i) {
      scripts.push_back(VLIBCSzListGet(handle_.pScripts, i));
    }
    return scripts;
  }

  TempRoot root_;
  ScopedSimulation simulation_;
  VEMO_PLUGIN_HANDLE handle_ = {};
};

TEST_F(PluginTest, OnlyScriptsOfTheModulesVersionAreTaken) {
  const std::string dir = "/usr/libexec/service/";
  Plugin(dir + "a_ok", "1.0\\n");
  Plugin(dir + "b_minor_above", "1.1\\n");
  Plugin(dir + "c_major_above", "2.0\\n");
  Plugin(dir + "d_garbage", "version one\\n");
  Plugin(dir + "e_silent", "");
  Plugin(dir + "f_not_executable", "1.0\\n", "", 0644);
  Plugin(dir + "g_trailing", "1.0.1\\n");
  Plugin(dir + "h_blanks", "  1.0 \\n");
  Plugin(dir + "i_minor_below", "0.9\\n");
  root_.MakeDir(dir + "j_directory");
  ASSERT_EQ(VEMOPluginInit("service", "service", &handle_), 0);
  // Of the ten entries only the two "1.0" answers pass, the padded one included. A higher or lower
  // minor, a higher major, a third component, text, silence, a non-executable file and a directory
  // are each left out, and the kept scripts are in name order.
  EXPECT_EQ(Scripts(), (std::vector<std::string>{dir + "a_ok", dir + "h_blanks"}));
  EXPECT_EQ(handle_.fInit, 1);
  // Exit clears both the flag and the list, which lets the same handle be initialised again below.
  ASSERT_EQ(VEMOPluginExit(&handle_), 0);
  EXPECT_EQ(handle_.fInit, 0);
  EXPECT_EQ(handle_.pScripts, nullptr);

  // The share module speaks 2.0: its scripts may say 2.0 but not 1.0.
  Plugin("/usr/libexec/share/new", "2.0\\n");
  Plugin("/usr/libexec/share/old", "1.0\\n");
  ASSERT_EQ(VEMOPluginInit("share", "share", &handle_), 0);
  EXPECT_EQ(Scripts(), std::vector<std::string>{"/usr/libexec/share/new"});
  EXPECT_TRUE(root_.Read(kRecord).empty());  // the handshake runs nothing else
}

TEST_F(PluginTest, SystemScriptsComeBeforeLocalOnesEachInNameOrder) {
  // These answers carry no line end and are still accepted.
  Plugin("/usr/local/libexec/net/a", "1.0");
  Plugin("/usr/libexec/net/z", "1.0");
  Plugin("/usr/libexec/net/b", "1.0");
  ASSERT_EQ(VEMOPluginInit("net", "net", &handle_), 0);
  EXPECT_EQ(Scripts(), (std::vector<std::string>{"/usr/libexec/net/b", "/usr/libexec/net/z",
                                                 "/usr/local/libexec/net/a"}));
  ASSERT_EQ(VEMOPluginAction(VEMO_PLUGIN_ACTION_PRE, &handle_), 0);
  ASSERT_EQ(VEMOPluginAction(VEMO_PLUGIN_ACTION_POST, &handle_), 0);
  // Each action runs every script in list order before the next action starts: system directory
  // first, then local, each sorted by name.
  EXPECT_EQ(root_.Read(kRecord), "b --pre\nz --pre\na --pre\nb --post\nz --post\na --post\n");
}

TEST_F(PluginTest, ScriptsSeeOnlyPathAndTheArguments) {
  Plugin("/usr/libexec/service/env", "1.0",
         "tr '\\0' '\\n' < /proc/$$/environ | sort >> '" + root_.Host("/env") + "'\n");
  // Set in the test's own environment so the sorted dump below can show it is not passed on to
  // scripts.
  setenv("VEMO_PLUGIN_TEST_SECRET", "x", 1);
  ASSERT_EQ(VEMOPluginInit("service", "service", &handle_), 0);
  ASSERT_EQ(VEMOPluginSetArg(&handle_, "SERVICE_IP_CHANGE", "1"), 0);
  ASSERT_EQ(VEMOPluginSetArgInt(&handle_, "RESULT", -3), 0);
  ASSERT_EQ(VEMOPluginSetArg(&handle_, "SPACES", "a b"), 0);
  ASSERT_EQ(VEMOPluginAction(VEMO_PLUGIN_ACTION_POST, &handle_), 0);
  unsetenv("VEMO_PLUGIN_TEST_SECRET");
  // Only PATH and the three arguments reach the script. The integer is written in decimal with its
  // sign, and a value holding a space arrives whole.
  EXPECT_EQ(root_.Read("/env"),
            "PATH=/sbin:/bin:/usr/sbin:/usr/bin:/usr/vemo/sbin:/usr/vemo/bin:/usr/local/sbin:"
            "/usr/local/bin\nRESULT=-3\nSERVICE_IP_CHANGE=1\nSPACES=a b\n");
  // A name the environment cannot hold makes the run fail.
  ASSERT_EQ(VEMOPluginSetArg(&handle_, "A=B", "1"), 0);
  // SetArg accepted the name; the failure shows only when the action builds the environment, and
  // it returns -1 and logs the error.
  EXPECT_EQ(VEMOPluginAction(VEMO_PLUGIN_ACTION_PRE, &handle_), -1);
  EXPECT_NE(
      root_.Syslog().find("err\tplugin_action:N Plugin action Failed [0x8000 plugin_action:N]"),
      std::string::npos);
}

TEST_F(PluginTest, AScriptOverTwoSecondsIsStoppedAndTheNextStillRuns) {
  Plugin("/usr/libexec/service/a_slow", "1.0",
         "sleep 3\necho slow done >> '" + root_.Host(kRecord) + "'\n");
  Plugin("/usr/libexec/service/b_fast", "1.0");
  Plugin("/usr/libexec/service/c_failing", "1.0", "exit 1\n");
  Plugin("/usr/libexec/service/d_after", "1.0");
  ASSERT_EQ(VEMOPluginInit("service", "service", &handle_), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(VEMOPluginAction(VEMO_PLUGIN_ACTION_PRE, &handle_), 0);
  // The action waits about two seconds for the slow script before stopping it. It still returns 0,
  // although one script was stopped and another exited with status 1.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
  sleep(2);  // the stopped script would have written by now
  // There is no "slow done" line, so the stopped script never finished. Each later script still
  // ran, including the one after the failing script.
  EXPECT_EQ(root_.Read(kRecord), "a_slow --pre\nb_fast --pre\nc_failing --pre\nd_after --pre\n");
  // Only the timeout is logged; the non-zero exit of c_failing leaves no message.
  EXPECT_EQ(root_.Syslog(),
            "err\tplugin_action:N Fail to execute service plugin script "
            "(/usr/libexec/service/a_slow 4) [0x2E00 proc_timed_exec_with_env:N]\n");
}

// Whether the process `pid` has ended (gone, or a zombie not yet reaped).
bool Ended(pid_t pid) {
  const std::string stat = vemo::testing::ReadHostFile("/proc/" + std::to_string(pid) + "/stat");
  // The command name in parentheses may itself hold ") ", so the last one is searched; the state
  // letter is two characters after it, and text without it counts as ended.
  const size_t state = stat.rfind(") ");
  return state == std::string::npos || stat[state + 2] == 'Z';
}

TEST_F(PluginTest, AScriptThatDoesNotAnswerTheHandshakeInTimeIsSkipped) {
  // It would answer only after a child of its own has slept for half a minute.
  root_.Write("/usr/libexec/service/a_hung",
              "#!/bin/sh\nsleep 30 &\necho $! > '" + root_.Host("/sleeper") + "'\nwait\necho 1.0\n",
              0755);
  Plugin("/usr/libexec/service/b_fast", "1.0\\n");
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(VEMOPluginInit("service", "service", &handle_), 0);
  // Init returns well before the script's 30 seconds are up, so the probe gave up on it rather
  // than waiting.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(Scripts(), std::vector<std::string>{"/usr/libexec/service/b_fast"});
  EXPECT_EQ(root_.Syslog(),
            "err\tplugin_init:N Plugin /usr/libexec/service/a_hung did not answer --sdk-mod-ver "
            "within 2 seconds, skipped\n");
  // What the script started was ended with it.
  const pid_t sleeper = std::stoi("0" + root_.Read("/sleeper"));
  ASSERT_GT(sleeper, 0);
  // Polls for up to 50 × 100 ms = 5 s, showing the sleeper ended with the skipped script and did
  // not run out its 30 s.
  for (int i = 0; i < 50 && !Ended(sleeper); ++i) {
    usleep(100000);
  }
  EXPECT_TRUE(Ended(sleeper));
}

TEST_F(PluginTest, WithoutDirectoriesNothingRunsAndTheErrorCodeStays) {
  VLIBCErrorSet(0x1234, "caller", 7);
  // A module without script directories still initialises: the list is empty, and the action runs
  // nothing and returns 0.
  ASSERT_EQ(VEMOPluginInit("task_scheduler", "task_scheduler", &handle_), 0);
  EXPECT_TRUE(Scripts().empty());
  EXPECT_EQ(VEMOPluginAction(VEMO_PLUGIN_ACTION_PRE, &handle_), 0);
  EXPECT_EQ(VLIBCErrorCode(), 0x1234);
  // Failures too leave the caller's code.
  VEMO_PLUGIN_HANDLE other = {};
  // An unknown module, an event name that climbs out of its directory, and an empty event all make
  // init fail.
  EXPECT_EQ(VEMOPluginInit("printer", "service", &other), -1);
  EXPECT_EQ(VEMOPluginInit("service", "../../etc", &other), -1);
  EXPECT_EQ(VEMOPluginInit("service", "", &other), -1);
  EXPECT_EQ(VEMOPluginSetArg(&other, "RESULT", "0"), -1);  // not initialised
  EXPECT_EQ(VEMOPluginSetArg(&handle_, "", "0"), -1);
  EXPECT_EQ(VEMOPluginSetArgInt(&handle_, nullptr, 0), -1);
  EXPECT_EQ(VEMOPluginAction(6, &handle_), -1);
  // Unlike SetArg above, an action on a handle that was never initialised returns 0.
  EXPECT_EQ(VEMOPluginAction(VEMO_PLUGIN_ACTION_POST, &other), 0);  // not initialised
  EXPECT_EQ(VEMOPluginExit(nullptr), -1);
  // None of the failures above replaced the code the caller set before them.
  EXPECT_EQ(VLIBCErrorCode(), 0x1234);
  EXPECT_NE(root_.Syslog().find("err\tplugin_init:N Plugin init Failed (module printer envent "
                                "service) [0x0D00 plugin_init:N]\n"),
            std::string::npos);
  // Releases the second handle, which teardown does not touch.
  VEMOPluginExit(&other);
}

}  // namespace
