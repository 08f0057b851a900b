// Building patch directories with the tool.
#include "sim/patch_builder.h"

#include <sys/stat.h>

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tool_fixture.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;

class PatchBuilderTest : public ToolTest {
 protected:
  // Reads a file of the built patch directory as it lies on the host.
  std::string Patch(const std::string& name) const { return ReadHostFile(patch_dir_ + "/" + name); }
};

TEST_F(PatchBuilderTest, ImagesVersionAndArchives) {
  const std::string kernel = Image("zImage", 70000);
  const std::string config = Image("config.bin", 300);
  const std::string updater = Image("updater", 10);
  // A bare path takes its file name as the partition name (zImage), while "name=path" names the
  // partition explicitly, here one whose name contains a space.
  RunResult result = Sim(
      {"patch", patch_dir_, "4.2.2100", kernel, "RedBoot Config=" + config, "--updater", updater});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(Patch("zImage"), ReadHostFile(kernel));
  EXPECT_EQ(Patch("RedBoot Config"), ReadHostFile(config));
  EXPECT_EQ(Patch("updater"), ReadHostFile(updater));
  struct stat st;
  ASSERT_EQ(stat((patch_dir_ + "/updater").c_str(), &st), 0);
  // The updater copied into the patch must be executable by its owner.
  EXPECT_TRUE(st.st_mode & S_IXUSR);

  const std::string version = Patch("VERSION");
  for (const char* line : {"unique=\"VS-410\"", "majorversion=\"4\"", "minorversion=\"2\"",
                           "buildnumber=\"2100\"", "packageextractsize=\"1\""}) {
    EXPECT_THAT(version, HasSubstr(line));
  }
  // The system archive unpacks with "xz -cd" into a tar of "extractsize" KB.
  const std::string tar = root_.root() + "/../hda1.tar";
  // sh -c passes the archive and the tar path as $0 and $1; xz decompresses the archive into the
  // tar, and tar -tf checks that it can be listed.
  ASSERT_EQ(root_
                .Run("/bin/sh", {"-c", "xz -cd \"$0\" > \"$1\" && tar -tf \"$1\"",
                                 patch_dir_ + "/hda1.tgz", tar})
                .exit_status,
            0);
  // extractsize is the tar's size in KB, rounded up, so 2049 bytes give 3.
  const size_t tar_kb = (ReadHostFile(tar).size() + 1023) / 1024;
  EXPECT_THAT(version, HasSubstr("extractsize=\"" + std::to_string(tar_kb) + "\""));
  RunResult list = root_.Run("/bin/tar", {"-tf", tar});
  EXPECT_THAT(list.out, HasSubstr("etc.defaults/VERSION"));
  EXPECT_THAT(root_.Run("/bin/tar", {"-tzf", patch_dir_ + "/indexdb.tgz"}).out,
              HasSubstr("indexdb/"));
  // The base package's name and contents carry the version as major.minor-build.
  EXPECT_THAT(Patch("packages/base-4.2-2100.pkg"), HasSubstr("4.2-2100"));
}

TEST_F(PatchBuilderTest, JuniorPatchCarriesTheJuniorModelKey) {
  ASSERT_EQ(Sim({"patch", patch_dir_, "4.2.2100", "--junior", Image("rd.bin", 10)}).exit_status, 0);
  EXPECT_THAT(Patch("VERSION"), HasSubstr("unique=\"VS-110_junior\""));
}

TEST_F(PatchBuilderTest, RefusesWhatTheUpdateCouldNotUse) {
  const std::string kernel = Image("zImage", 10);
  // Each case is refused with status 2 before any VERSION is written: an image name that matches
  // no partition of the model, AllLib.tgz on the junior model, which has no such partition, a
  // missing or non-regular image, and versions that are not three numbers.
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* message;
  } kCases[] = {
      {"unknown image", {"4.2.2100", "kernel=" + kernel}, 2, "no flash partition"},
      {"junior has no AllLib.tgz",
       {"4.2.2100", "--junior", "AllLib.tgz=" + kernel},
       2,
       "no flash partition"},
      {"missing image", {"4.2.2100", images_dir_ + "/rd.bin"}, 2, "no image file"},
      {"image that is a directory", {"4.2.2100", "rd.bin=" + images_dir_}, 2, "not a regular file"},
      {"version of two numbers", {"4.2", kernel}, 2, "malformed version \"4.2\""},
      {"version with a letter", {"4.2.21a", kernel}, 2, "malformed version"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"patch", patch_dir_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult result = Sim(args);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_THAT(result.err, HasSubstr(c.message));
    EXPECT_FALSE(root_.Exists("/../patch/VERSION"));
  }
  ASSERT_EQ(Sim({"patch", patch_dir_, "4.2.2100", kernel}).exit_status, 0);
  // A second patch into a directory that already holds one is refused, and the first version stays
  // in place.
  RunResult again = Sim({"patch", patch_dir_, "4.2.2101", kernel});
  EXPECT_EQ(again.exit_status, 2);
  EXPECT_THAT(again.err, HasSubstr("already holds a patch"));
  EXPECT_THAT(Patch("VERSION"), HasSubstr("buildnumber=\"2100\""));
}

}  // namespace
}  // namespace vemo::testing

#ifdef UPDATER_BINARY
namespace vemo::testing {
namespace {

TEST_F(PatchBuilderTest, IncludesTheUpdaterBuiltBesideTheTool) {
  ASSERT_EQ(Sim({"patch", patch_dir_, "4.2.2100", Image("zImage", 10)}).exit_status, 0);
  // Even without --updater, the patch carries the updater built beside the tool.
  EXPECT_TRUE(Patch("updater") == ReadHostFile(UPDATER_BINARY));
}

}  // namespace
}  // namespace vemo::testing
#endif
