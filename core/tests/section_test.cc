/*
 * Tests the functions that read and rewrite an INI-style file, /etc/smb.conf, inside a temporary
 * root: header detection and matching, listing and reading sections, getting and setting one
 * value, and replacing, removing and adding whole sections. Results are compared with the file's
 * text byte for byte. Entries travel in SzHash handles and names in SzList handles. A rewritten
 * section lists its entries in the hash's slot order, which the table above kShares works out for
 * the keys the expected files use.
 */
#include "core/section.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/container_handle.h"
#include "core/error.h"
#include "core/section_reader.h"
#include "test_root.h"

namespace {

using vemo::core::SzHash;
using vemo::core::SzList;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

constexpr char kFile[] = "/etc/smb.conf";

// Slots of a 31-slot hash (big-endian 4-byte groups summed, modulo 31):
//   "comment"    0x636f6d6d + 0x656e7400              = 3369984365 -> 2
//   "writable"   0x77726974 + 0x61626c65              = 3637827033 -> 4
//   "path"       0x70617468                           = 1885434984 -> 11
//   "browseable" 0x62726f77 + 0x73656162 + 0x6c650000 = 1111281881 -> 19 (mod 2^32)
// so a section written from these keys lists comment, writable, path, browseable.
const std::string kShares =
    "; global part\n"
    "[global]\n"
    "workgroup = HOME\n"
    "\n"
    "[share]   \n"
    "path = /volume1/share\n"
    "# keep me\n"
    "browseable = yes\n"
    "\n"
    "comment = \"My share\"\n"
    "writable=no\n"
    "[printers]\n"
    "path=/var/spool\n";

SzHash HashOf(std::initializer_list<std::pair<const char*, const char*>> entries) {
  // Fills a new 1024-sized hash from the pairs; the SzHash owns it and is returned by value.
  SzHash hash(VLIBCSzHashAlloc(1024));
  for (const auto& [key, value] : entries) {
    VLIBCSzHashSetValue(hash.ref(), key, value);
  }
  return hash;
}

class SectionTest : public ::testing::Test {
 protected:
  // root_ is declared first, so the simulation is built from a root that already exists.
  SectionTest() : simulation_(root_) {}

  void Write(const std::string& contents) { root_.Write(kFile, contents); }
  std::string Read() { return root_.Read(kFile); }

  TempRoot root_;
  ScopedSimulation simulation_;
};

TEST_F(SectionTest, HeaderTests) {
  struct Case {
    const char* line;
    int is_header;
    int matches_share;
  } cases[] = {
      {"[share]\n", 1, 1}, {"[share]  \t\n", 1, 1}, {"[ share]\n", 1, 0},   {"[share ]\n", 1, 0},
      {"[Share]\n", 1, 0}, {" [share]\n", 0, 0},    {"[share] x]\n", 1, 0}, {"[share\n", 0, 0},
      {"[]\n", 1, 0},      {"[sharex]\n", 1, 0},    {"[shar]\n", 1, 0},     {"[\n", 0, 0},
  };
  for (const auto& c : cases) {
    const int length = static_cast<int>(std::strlen(c.line));
    EXPECT_EQ(VLIBCFileIsSectionLine(c.line, length), c.is_header) << c.line;
    EXPECT_EQ(VLIBCFileMatchSection(c.line, length, "share"), c.matches_share) << c.line;
  }
  // A null line is not a header; matching it gives -1 and records 0x0D00.
  EXPECT_EQ(VLIBCFileIsSectionLine(nullptr, 3), 0);
  EXPECT_EQ(VLIBCFileMatchSection(nullptr, 3, "share"), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0D00);
}

TEST_F(SectionTest, EnumAndGetSections) {
  Write(kShares + "[share]\npath=/second\n[broken\n");
  SzList names(VLIBCSzListAlloc(512));
  // Every header is counted, the repeated share too, while "[broken" is skipped.
  EXPECT_EQ(VLIBCFileEnumSection(kFile, names.ref()), 4);
  const char* expected[] = {"global", "share", "printers", "share"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(VLIBCSzListGet(names.get(), i), expected[i]);
  }

  SzHash share(VLIBCSzHashAlloc(512));
  // The first share holds path, browseable, comment and writable; the quotes around the comment
  // are stripped.
  EXPECT_EQ(VLIBCFileGetSection(kFile, "share", share.ref()), 4);  // the first one only
  EXPECT_STREQ(VLIBCSzHashGetValue(share.get(), "path"), "/volume1/share");
  EXPECT_STREQ(VLIBCSzHashGetValue(share.get(), "comment"), "My share");

  // Readers give comment characters no meaning: a comment with '=' is an entry.
  Write("[c]\n# note = x\n");
  SzHash note(VLIBCSzHashAlloc(512));
  EXPECT_EQ(VLIBCFileGetSection(kFile, "c", note.ref()), 1);
  EXPECT_STREQ(VLIBCSzHashGetValue(note.get(), "# note"), "x");

  SzHash missing(VLIBCSzHashAlloc(512));
  EXPECT_EQ(VLIBCFileGetSection(kFile, "nothing", missing.ref()), 0);

  // A section ends at any line that starts with '['.
  Write("[a]\nx=1\n[not a header\ny=2\n");
  SzHash a(VLIBCSzHashAlloc(512));
  EXPECT_EQ(VLIBCFileGetSection(kFile, "a", a.ref()), 1);

  // A header of 1024 bytes or more makes listing fail.
  Write("[a]\n[" + std::string(1021, 'n') + "]\n");
  SzList long_names(VLIBCSzListAlloc(512));
  EXPECT_EQ(VLIBCFileEnumSection(kFile, long_names.ref()), -1);
  Write("[a]\n[" + std::string(1020, 'n') + "]\n");
  SzList short_names(VLIBCSzListAlloc(512));
  EXPECT_EQ(VLIBCFileEnumSection(kFile, short_names.ref()), 2);
}

// The one-pass reader sees the sections as the single-section readers do, a repeated
// name once per header.
TEST_F(SectionTest, ReadsAllSectionsInOnePass) {
  Write(kShares + "[share]\npath=/second\n[broken\nz=9\n");
  std::vector<vemo::core::Section> sections;
  ASSERT_TRUE(vemo::core::ReadSections(kFile, &sections));
  ASSERT_EQ(sections.size(), 4u);
  const char* names[] = {"global", "share", "printers", "share"};
  // "[broken" ends the second share without being a header, so z belongs to no section and that
  // share keeps only its path.
  const int counts[] = {1, 4, 1, 1};
  for (size_t i = 0; i < sections.size(); ++i) {
    EXPECT_EQ(sections[i].name, names[i]);
    EXPECT_EQ(sections[i].entries.get()->nEntry, counts[i]) << names[i];
  }
  EXPECT_STREQ(VLIBCSzHashGetValue(sections[1].entries.get(), "comment"), "My share");
  EXPECT_STREQ(VLIBCSzHashGetValue(sections[3].entries.get(), "path"), "/second");
  EXPECT_EQ(VLIBCSzHashGetValue(sections[3].entries.get(), "z"), nullptr);  // after "[broken"

  std::vector<vemo::core::Section> none;
  // A missing file and a directory both fail with VLIBC_ERR_OPEN and leave the vector empty.
  EXPECT_FALSE(vemo::core::ReadSections("/etc/missing.conf", &none));
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  root_.MakeDir("/etc/dir.conf");
  EXPECT_FALSE(vemo::core::ReadSections("/etc/dir.conf", &none));
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  EXPECT_TRUE(none.empty());
}

TEST_F(SectionTest, GetSectionValue) {
  Write(kShares);
  char value[8];
  EXPECT_EQ(VLIBCFileGetSectionValue(kFile, "share", "comment", value, sizeof value), 0);
  // The 8-byte buffer holds seven characters and the NUL.
  EXPECT_STREQ(value, "My shar");  // truncated to the buffer
  struct Case {
    const char* section;
    const char* key;
    int code;
  } cases[] = {
      {"share", "missing", 0x2000},
      {"nothing", "path", 0x2200},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VLIBCFileGetSectionValue(kFile, c.section, c.key, value, sizeof value), -1);
    EXPECT_EQ(VLIBCErrorCode(), c.code);
  }
  // A zero buffer size is refused and logged.
  EXPECT_EQ(VLIBCFileGetSectionValue(kFile, "share", "path", value, 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0D00);
  EXPECT_EQ(root_.Syslog(), "err\tfile_get_section_value:N Invaild Argument (0 < cbValue)=[0]\n");
}

TEST_F(SectionTest, RewritesGoldenFiles) {
  struct Case {
    const char* name;
    std::string before;
    std::function<int()> call;
    int result;
    std::string after;
  } cases[] = {
      {"set a value: entries in slot order, comments after them", kShares,
       [] { return VLIBCFileSetSectionValue(kFile, "share", "writable", "yes", "%s = %s\n"); }, 0,
       "; global part\n[global]\nworkgroup = HOME\n\n"
       "[share]\ncomment = My share\nwritable = yes\npath = /volume1/share\n"
       "browseable = yes\n# keep me\n[printers]\npath=/var/spool\n"},
      {"replace under a new name", kShares,
       [] {
         SzHash hash = HashOf({{"path", "/new"}});
         // A new name replaces the header as well as the entries; a null format writes "key=value"
         // lines.
         return VLIBCFileSetSection(kFile, "share", "renamed", hash.get(), nullptr);
       },
       1,
       "; global part\n[global]\nworkgroup = HOME\n\n[renamed]\npath=/new\n# keep me\n"
       "[printers]\npath=/var/spool\n"},
      {"remove: comments stay, blank lines go", kShares,
       [] { return VLIBCFileRemoveSection(kFile, "share"); }, 1,
       "; global part\n[global]\nworkgroup = HOME\n\n# keep me\n[printers]\n"
       "path=/var/spool\n"},
      {"every matching section", "[s]\na=1\n[t]\nb=2\n[s]\nc=3\n",
       [] { return VLIBCFileRemoveSection(kFile, "s"); }, 1, "[t]\nb=2\n"},
      {"add to a file without a final newline", "[a]\nx=1",
       [] {
         SzHash hash = HashOf({{"path", "/p"}, {"comment", "c"}});
         // A newline is added before the new section when the file lacks a final one.
         return VLIBCFileAddSection(kFile, "b", hash.get(), nullptr);
       },
       1, "[a]\nx=1\n[b]\ncomment=c\npath=/p\n"},
      {"add an existing section", "[a]  \nx=1\n",
       [] {
         SzHash hash = HashOf({{"y", "2"}});
         // A section that already exists is not added again, and the file stays as it was.
         return VLIBCFileAddSection(kFile, "a", hash.get(), nullptr);
       },
       0, "[a]  \nx=1\n"},
  };
  for (const auto& c : cases) {
    Write(c.before);
    EXPECT_EQ(c.call(), c.result) << c.name;
    EXPECT_EQ(Read(), c.after) << c.name;
  }
}

TEST_F(SectionTest, SetSectionValueKeepsACommentWithEqualsOnce) {
  // Such a comment reads as an entry; setting values again and again must not copy it.
  Write("[s]\n# note = x\na=1\n");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(VLIBCFileSetSectionValue(kFile, "s", "a", "2", "%s=%s\n"), 0);
  }
  EXPECT_EQ(Read(), "[s]\na=2\n# note = x\n");
}

TEST_F(SectionTest, MissingSectionsAndFiles) {
  Write("[a]\nx=1\n");
  SzHash hash = HashOf({{"y", "2"}});
  // For a missing section, replacing and removing give 0 with 0x2000, setting a value gives -1,
  // and the file is left unchanged.
  EXPECT_EQ(VLIBCFileSetSection(kFile, "b", nullptr, hash.get(), nullptr), 0);
  EXPECT_EQ(VLIBCErrorCode(), 0x2000);
  EXPECT_EQ(VLIBCFileRemoveSection(kFile, "b"), 0);
  EXPECT_EQ(VLIBCErrorCode(), 0x2000);
  EXPECT_EQ(VLIBCFileSetSectionValue(kFile, "b", "y", "2", "%s=%s\n"), -1);
  EXPECT_EQ(Read(), "[a]\nx=1\n");

  // Replacing a section in a missing file fails with 0x0900, while adding one creates the file,
  // starting with a newline.
  EXPECT_EQ(VLIBCFileSetSection("/etc/missing.conf", "a", nullptr, hash.get(), nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0900);
  EXPECT_EQ(VLIBCFileAddSection("/etc/missing.conf", "a", hash.get(), nullptr), 1);
  EXPECT_EQ(root_.Read("/etc/missing.conf"), "\n[a]\ny=2\n");
}

// An appended section that cannot be written whole is a failure, not a success.
TEST_F(SectionTest, AddSectionReportsAFailedWrite) {
  Write("[a]\nx=1\n");
  // The 2000-byte value cannot fit under the 1024-byte file size limit set next.
  SzHash hash = HashOf({{"path", std::string(2000, 'p').c_str()}});
  struct rlimit old = {};
  getrlimit(RLIMIT_FSIZE, &old);
  // SIGXFSZ is ignored, so the oversized write fails with an error instead of the signal ending
  // the test process.
  const sighandler_t old_handler = signal(SIGXFSZ, SIG_IGN);
  const struct rlimit limit = {1024, old.rlim_max};
  setrlimit(RLIMIT_FSIZE, &limit);
  const int added = VLIBCFileAddSection(kFile, "b", hash.get(), nullptr);
  // The old limit and handler return before any assertion, so later output is not cut short.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(added, -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0B00);
}

TEST_F(SectionTest, EntryFormats) {
  struct Case {
    const char* format;
    int ok;
  } cases[] = {
      {nullptr, 1}, {"%s=%s\n", 1}, {"%s = \"%s\"\n", 1}, {"\t%s=%s\n", 1}, {"%s:%s\n", 0},
      {"%s=%s", 0}, {"=%s%s\n", 0}, {"%s=\n%s", 0},       {"%s%s=\n", 0},   {"", 0},
  };
  for (const auto& c : cases) {
    VLIBCErrorSetCode(0);
    EXPECT_EQ(VLIBCFileCheckFormat(c.format), c.ok) << (c.format ? c.format : "NULL");
    EXPECT_EQ(VLIBCErrorCode(), c.ok ? 0 : 0x4000) << (c.format ? c.format : "NULL");
  }
  // A section is not written with a format of the wrong shape.
  Write("[a]\nx=1\n");
  SzHash hash = HashOf({{"y", "2"}});
  // A format of the wrong shape makes replacing a section give -1 with 0x0D00 and leaves the file
  // untouched.
  EXPECT_EQ(VLIBCFileSetSection(kFile, "a", nullptr, hash.get(), "%s:%s\n"), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0D00);
  EXPECT_EQ(Read(), "[a]\nx=1\n");
}

}  // namespace
