// Black-box tests of the mail-updater program in a simulated appliance root.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_root.h"

namespace {

using vemo::testing::RunResult;
using vemo::testing::TempRoot;

// The same appliance paths as MAIL_LOG_DB_OLD and MAIL_LOG_DB_NEW, which the tests address in the
// simulated root.
constexpr char kOldDb[] = "/var/packages/Mailkeeper/etc/maillog.db";
constexpr char kNewDb[] = "/var/packages/Mailkeeper/target/etc/maillog/maillog.db";
// Exactly what PrintUsage prints on stdout.
constexpr char kUsage[] =
    "Mailkeeper Updater\n"
    "options : \n\t      -M : major version\n\t      -m : minor version\n\t      -v : version\n";
// The one line the version check logs when it queries an old-form database, which has no
// configuration table yet.
constexpr char kOldFormSyslog[] =
    "err\tlog_db_update:N sqlite3_prepare_v2: [1] no such table: config_table\n";

using Rows = std::vector<std::vector<std::string>>;

// The installed package's directories; the database's new directory is not made yet.
void MakePackage(const TempRoot& root) {
  // Only the two package folders are made, so the move step has to create the maillog folder
  // itself.
  root.MakeDir("/var/packages/Mailkeeper/etc");
  root.MakeDir("/var/packages/Mailkeeper/target/etc");
}

// A connection of the test's own to a database file.
class Db {
 public:
  // A failed open is recorded as a non-fatal failure and the test goes on.
  explicit Db(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK); }
  ~Db() { sqlite3_close(db_); }

  // On failure the message carries both the SQL and SQLite's error text.
  void Exec(const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }

  // The rows of a query, each column as text ("NULL" for NULL).
  Rows Query(const std::string& sql) {
    Rows rows;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
    // When prepare fails, stmt stays null, so the loop is skipped and an empty Rows comes back.
    while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const unsigned char* text = sqlite3_column_text(stmt, i);
        // A NULL column reads as the text "NULL", so the new message_id column compares as "NULL".
        row.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
      }
      rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

// The old form: six columns (and one more that the conversion drops), six indexes.
void CreateOldForm(const std::string& path, const std::string& extra_sql = "") {
  // The extra note column is not among the six columns the conversion copies, so it must vanish;
  // the third row's 'e''x' stores e'x, to check that quotes in the data survive the copy.
  Db db(path);
  db.Exec(
      "CREATE TABLE mail_log_table (queue_id TEXT, date INTEGER, mail_from TEXT, mail_to TEXT, "
      "size INTEGER, status INTEGER, note TEXT);"
      "CREATE INDEX queue_index ON mail_log_table (queue_id);"
      "CREATE INDEX date_index ON mail_log_table (date);"
      "CREATE INDEX from_index ON mail_log_table (mail_from);"
      "CREATE INDEX to_index ON mail_log_table (mail_to);"
      "CREATE INDEX size_index ON mail_log_table (size);"
      "CREATE INDEX status_index ON mail_log_table (status);"
      "INSERT INTO mail_log_table VALUES ('Q1', 1700000000, 'a@x', 'b@y', 1024, 0, 'n1');"
      "INSERT INTO mail_log_table VALUES ('Q2', 1700000060, 'c@x', 'd@y', 2048, 1, 'n2');"
      "INSERT INTO mail_log_table VALUES ('Q3', 1700000120, 'e''x', 'f@y', 0, 2, NULL);" +
      extra_sql);
}

// Checks every part of the converted form: column order and types, the eight indexes, the copied
// rows, the version row and that tmp_table is gone.
void ExpectNewForm(const std::string& path) {
  Db db(path);
  EXPECT_EQ(db.Query("SELECT name, type FROM pragma_table_info('mail_log_table') ORDER BY cid"),
            (Rows{{"message_id", "TEXT"},
                  {"queue_id", "TEXT"},
                  {"date", "INTEGER"},
                  {"mail_from", "TEXT"},
                  {"mail_to", "TEXT"},
                  {"size", "INTEGER"},
                  {"status", "INTEGER"}}));
  // The six old indexes are recreated on the new table, and message_index and key_index are added,
  // sorted here by name.
  EXPECT_EQ(db.Query("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' ORDER BY name"),
            (Rows{{"date_index", "mail_log_table"},
                  {"from_index", "mail_log_table"},
                  {"key_index", "config_table"},
                  {"message_index", "mail_log_table"},
                  {"queue_index", "mail_log_table"},
                  {"size_index", "mail_log_table"},
                  {"status_index", "mail_log_table"},
                  {"to_index", "mail_log_table"}}));
  // The rows come back without note and with a NULL message_id, since the INSERT leaves that
  // column out.
  EXPECT_EQ(db.Query("SELECT * FROM mail_log_table ORDER BY queue_id"),
            (Rows{{"NULL", "Q1", "1700000000", "a@x", "b@y", "1024", "0"},
                  {"NULL", "Q2", "1700000060", "c@x", "d@y", "2048", "1"},
                  {"NULL", "Q3", "1700000120", "e'x", "f@y", "0", "2"}}));
  EXPECT_EQ(db.Query("SELECT key, value FROM config_table"), (Rows{{"version", "1"}}));
  EXPECT_EQ(db.Query("SELECT name FROM sqlite_master WHERE name = 'tmp_table'"), Rows{});
}

class MailUpdaterTest : public ::testing::Test {
 protected:
  // Runs the built binary with the fixture's root as its system root.
  RunResult Run(const std::vector<std::string>& args) {
    return root_.Run(MAIL_UPDATER_BINARY, args);
  }
  // Runs the steps of every version before 1.0 build 23.
  RunResult RunSteps() { return Run({"-M", "1", "-m", "0", "-v", "22"}); }

  // A fresh simulated root for each test of the fixture.
  TempRoot root_;
};

// Each bad command line keeps the usage output and status 255, and names what is wrong
// in one line on stderr.
TEST_F(MailUpdaterTest, BadCommandLines) {
  // The text that the negative-part check writes on stderr.
  constexpr char kNegative[] = "mail-updater: -M, -m and -v each need a number of 0 or more\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  } cases[] = {
      {{}, kUsage, "mail-updater: no version given: -M MAJOR -m MINOR -v BUILD\n"},
      {{"-x"}, kUsage, "invalid option -- 'x'\n"},
      {{"-M", "1", "-m", "0", "-v"}, kUsage, "option requires an argument -- 'v'\n"},
      {{"-M", "1", "-m", "0"}, "version can't smaller than 0\n", kNegative},
      {{"-M", "1", "-m", "0", "-v", "-5"}, "version can't smaller than 0\n", kNegative},
      {{"-M", "-1", "-m", "0", "-v", "30"}, "version can't smaller than 0\n", kNegative},
      {{"-M", "-4294967295", "-m", "0", "-v", "30"}, "version can't smaller than 0\n", kNegative},
      {{"extra"}, "version can't smaller than 0\n", kNegative},
  };
  MakePackage(root_);
  CreateOldForm(root_.Host(kOldDb));
  for (const auto& c : cases) {
    RunResult result = Run(c.args);
    const std::string name = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(result.exit_status, 255) << name;
    EXPECT_EQ(result.out, c.out) << name;
    // Only the end of stderr is compared, because getopt's complaint starts with the program's
    // name.
    EXPECT_TRUE(result.err.size() >= c.err.size() &&
                result.err.compare(result.err.size() - c.err.size(), c.err.size(), c.err) == 0)
        << name << ": " << result.err;
    // Each failure writes exactly one line on stderr.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << name;
  }
  // The old database still at its old place shows that no step ran.
  EXPECT_TRUE(root_.Exists(kOldDb)) << "no step may run";
  EXPECT_EQ(root_.Syslog(), "");
}

// A root that is missing or no directory is refused before anything is read or written.
TEST(MailUpdaterRootTest, MissingRootIsRefused) {
  // VEMO_SYSROOT is pointed first at a path that does not exist, then at a regular file; both must
  // be refused.
  TempRoot root;
  const std::string file = root.Host("/file");
  root.Write("/file", "");
  for (const std::string& missing : {root.Host("/none"), file}) {
    const RunResult result = root.Run(MAIL_UPDATER_BINARY, {"-M", "1", "-m", "0", "-v", "22"},
                                      {"VEMO_SYSROOT=" + missing});
    EXPECT_EQ(result.exit_status, 255);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "mail-updater: system root " + missing + " (VEMO_SYSROOT) " +
                              (missing == file ? "is not a directory\n" : "does not exist\n"));
    // The refused root must not be created on the way.
    EXPECT_FALSE(root.Exists("/none"));
  }
  EXPECT_EQ(root.Syslog(), "");
}

// Each case names whether the two steps run for that version, seen by where the database ends up.
TEST_F(MailUpdaterTest, StepsRunForVersionsBefore1_0_23) {
  struct Case {
    std::vector<std::string> args;
    bool runs;
  } cases[] = {
      {{"-M", "1", "-m", "0", "-v", "22"}, true},
      {{"-M", "1", "-m", "0", "-v", "23"}, false},
      {{"-M", "1", "-m", "0", "-v", "24"}, false},
      {{"-M", "2", "-m", "0", "-v", "0"}, false},
      {{"-M", "1", "-m", "1", "-v", "0"}, false},
      {{"-M", "0", "-m", "9", "-v", "999"}, true},           // the major number decides
      {{"-v", "0", "-m", "0", "-M", "1"}, true},             // any order
      {{"-M", "1", "-m", "0", "-v", "abc"}, true},           // text reads as 0
      {{"-M", "1", "-m", "0", "-v", "23abc"}, false},        // trailing text is ignored
      {{"-M", "1", "-M", "0", "-m", "0", "-v", "0"}, true},  // the later option wins
      // Numbers beyond 32 bits saturate as on the appliance instead of wrapping.
      {{"-M", "4294967296", "-m", "0", "-v", "0"}, false},
      {{"-M", "1", "-m", "0", "-v", "4294967318"}, false},
  };
  // Each case gets its own root, because a run moves the database and would spoil the next case.
  for (const auto& c : cases) {
    TempRoot root;
    MakePackage(root);
    CreateOldForm(root.Host(kOldDb));
    RunResult result = root.Run(MAIL_UPDATER_BINARY, c.args);
    std::string args;
    for (const auto& arg : c.args) {
      args += arg + " ";
    }
    EXPECT_EQ(result.exit_status, 0) << args;
    EXPECT_EQ(result.out, "") << args;
    // A run moves the database away from the old place; a skipped run leaves it there and makes no
    // new one.
    EXPECT_EQ(root.Exists(kOldDb), !c.runs) << args;
    EXPECT_EQ(root.Exists(kNewDb), c.runs) << args;
  }
}

// With no database at either place both steps return at once, so nothing is printed or logged and
// no maillog folder is made.
TEST_F(MailUpdaterTest, NoDatabaseAnywhereIsNothingToDo) {
  MakePackage(root_);
  RunResult result = RunSteps();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_EQ(root_.Syslog(), "");
  EXPECT_FALSE(root_.Exists("/var/packages/Mailkeeper/target/etc/maillog"));
}

// The full path: the move makes the folder with mode 0755 and moves the file in, then the
// conversion rewrites it.
TEST_F(MailUpdaterTest, OldDatabaseIsMovedAndConverted) {
  MakePackage(root_);
  CreateOldForm(root_.Host(kOldDb));
  RunResult result = RunSteps();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_FALSE(root_.Exists(kOldDb));
  ExpectNewForm(root_.Host(kNewDb));
  struct stat st;
  ASSERT_EQ(stat(root_.Host("/var/packages/Mailkeeper/target/etc/maillog").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  // The old form has no configuration table: the version query says so on the way.
  EXPECT_EQ(root_.Syslog(), kOldFormSyslog);

  // A second run finds the database converted and leaves it byte for byte.
  const std::string converted = root_.Read(kNewDb);
  // The second run has nothing at the old place, and the version check reads version 1, so the
  // script does not run and the log gains no line.
  result = RunSteps();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_TRUE(root_.Read(kNewDb) == converted);
  EXPECT_EQ(root_.Syslog(), kOldFormSyslog);
}

// mv replaces the file already at the new place; the new-place copy has no rows, so finding the
// three old rows proves that the old place won.
TEST_F(MailUpdaterTest, OldPlaceOverwritesNewPlace) {
  MakePackage(root_);
  root_.MakeDir("/var/packages/Mailkeeper/target/etc/maillog");
  CreateOldForm(root_.Host(kOldDb));
  CreateOldForm(root_.Host(kNewDb), "DELETE FROM mail_log_table;");
  EXPECT_EQ(RunSteps().exit_status, 0);
  EXPECT_FALSE(root_.Exists(kOldDb));
  ExpectNewForm(root_.Host(kNewDb));  // the three rows of the old place
}

// Without MakePackage the old folder does not exist, so the move does nothing and the conversion
// still runs on the new place.
TEST_F(MailUpdaterTest, DatabaseAtNewPlaceOnlyIsConverted) {
  root_.MakeDir("/var/packages/Mailkeeper/target/etc/maillog");
  CreateOldForm(root_.Host(kNewDb));
  EXPECT_EQ(RunSteps().exit_status, 0);
  ExpectNewForm(root_.Host(kNewDb));
}

// A failed conversion leaves the old form byte for byte, whatever statement fails, and
// is reported by the main flow while the exit status stays 0.
TEST_F(MailUpdaterTest, FailedConversionLeavesTheDatabaseAsItWas) {
  // Each case makes one statement of the script fail inside its transaction: a version of 0, or of
  // text that reads as 0, is not counted as converted, and the script's own CREATE of config_table
  // then fails; a missing index fails its DROP.
  struct Case {
    const char* name;
    std::string extra_sql;  // makes the old form differ from what the script expects
    std::string exec_error;
  } cases[] = {
      {"version 0",
       "CREATE TABLE config_table (key TEXT, value TEXT);"
       "INSERT INTO config_table VALUES ('version', '0');",
       "[1], table config_table already exists"},
      {"version text",
       "CREATE TABLE config_table (key TEXT, value TEXT);"
       "INSERT INTO config_table VALUES ('version', 'abc');",
       "[1], table config_table already exists"},
      {"index missing", "DROP INDEX size_index;", "[1], no such index: size_index"},
      {"column missing",
       "DROP INDEX status_index; ALTER TABLE mail_log_table DROP COLUMN status;"
       "CREATE INDEX status_index ON mail_log_table (size);",
       "[1], no such column: status"},
  };
  for (const auto& c : cases) {
    TempRoot root;
    root.MakeDir("/var/packages/Mailkeeper/target/etc/maillog");
    CreateOldForm(root.Host(kNewDb), c.extra_sql);
    const std::string before = root.Read(kNewDb);
    RunResult result = root.Run(MAIL_UPDATER_BINARY, {"-M", "1", "-m", "0", "-v", "22"});
    // The failure is only logged, so the exit status stays 0.
    EXPECT_EQ(result.exit_status, 0) << c.name;
    // The open transaction is rolled back when the connection closes, so the file keeps its bytes
    // and no journal is left.
    EXPECT_TRUE(root.Read(kNewDb) == before) << c.name;
    EXPECT_FALSE(root.Exists(std::string(kNewDb) + "-journal")) << c.name;
    const std::string log = root.Syslog();
    EXPECT_NE(log.find("err\tlog_db_update:N sqlite3_exec fail, err = " + c.exec_error + "\n"),
              std::string::npos)
        << c.name << ": " << log;
    // The main loop's own line, naming the failed step by its description.
    EXPECT_NE(log.find("err\tmail_updater:N Mail Log DB Update fail\n"), std::string::npos)
        << c.name;
  }
}

// Two version rows, 0 and 2: the check counts the database as converted when any row reads 1 or
// more, so the 2 decides and nothing is touched.
TEST_F(MailUpdaterTest, ConvertedDatabaseIsLeftAlone) {
  root_.MakeDir("/var/packages/Mailkeeper/target/etc/maillog");
  {
    Db db(root_.Host(kNewDb));
    db.Exec(
        "CREATE TABLE mail_log_table (message_id TEXT, queue_id TEXT);"
        "CREATE TABLE config_table (key TEXT, value TEXT);"
        "INSERT INTO config_table VALUES ('version', '0');"
        "INSERT INTO config_table VALUES ('version', '2');");
  }
  const std::string before = root_.Read(kNewDb);
  EXPECT_EQ(RunSteps().exit_status, 0);
  EXPECT_TRUE(root_.Read(kNewDb) == before);
  // The version query succeeds, so nothing is logged.
  EXPECT_EQ(root_.Syslog(), "");
}

// Opening succeeds because SQLite reads the file only later; the version query and then the script
// both fail with code 26, and stderr names the database in the script's error.
TEST_F(MailUpdaterTest, CorruptDatabase) {
  root_.Write(kNewDb, std::string("this is not a database file\n") + std::string(4096, 'z'));
  const std::string before = root_.Read(kNewDb);
  const RunResult result = RunSteps();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "mail-updater: converting the mail log database " + root_.Host(kNewDb) +
                            " failed: file is not a database\n");
  EXPECT_TRUE(root_.Read(kNewDb) == before);
  EXPECT_EQ(root_.Syslog(),
            "err\tlog_db_update:N sqlite3_prepare_v2: [26] file is not a database\n"
            "err\tlog_db_update:N sqlite3_exec fail, err = [26], file is not a database\n"
            "err\tmail_updater:N Mail Log DB Update fail\n");
}

// The holder's exclusive lock makes the schema read fail with code 5, first for the version query,
// then for the script; the holder then rolls back, and the file must be unchanged.
TEST_F(MailUpdaterTest, DatabaseLockedByAnotherConnection) {
  root_.MakeDir("/var/packages/Mailkeeper/target/etc/maillog");
  CreateOldForm(root_.Host(kNewDb));
  const std::string before = root_.Read(kNewDb);
  {
    Db holder(root_.Host(kNewDb));
    holder.Exec("BEGIN EXCLUSIVE;");
    EXPECT_EQ(RunSteps().exit_status, 0);
    holder.Exec("ROLLBACK;");
  }
  EXPECT_TRUE(root_.Read(kNewDb) == before);
  EXPECT_EQ(root_.Syslog(),
            "err\tlog_db_update:N sqlite3_prepare_v2: [5] database is locked\n"
            "err\tlog_db_update:N sqlite3_exec fail, err = [5], database is locked\n"
            "err\tmail_updater:N Mail Log DB Update fail\n");
}

// A regular file stands where the maillog folder belongs, so making the folder fails unchecked and
// mv fails; the shell itself ran, so the step reports success.
TEST_F(MailUpdaterTest, FailedMoveStillCountsAsSuccess) {
  // The new directory cannot be made: a file stands where it belongs.
  MakePackage(root_);
  CreateOldForm(root_.Host(kOldDb));
  root_.Write("/var/packages/Mailkeeper/target/etc/maillog", "in the way");
  const std::string before = root_.Read(kOldDb);
  RunResult result = RunSteps();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err, "");  // mv's own complaint
  EXPECT_TRUE(root_.Read(kOldDb) == before);
  // The conversion finds no database at the new place, since its folder is a file, so nothing is
  // logged.
  EXPECT_EQ(root_.Syslog(), "");  // the shell ran; the conversion finds nothing
}

// The root is made while TMPDIR names a directory whose name holds shell syntax; the move must
// still act only on the two quoted paths.
TEST(MailUpdaterRootTest, RootWithShellCharactersIsOnlyText) {
  // The root comes from outside: blanks, quotes, $(...), backquotes and semicolons in it
  // must not change what the move command does.
  TempRoot outer;
  const std::string odd = outer.root() + "/it's a $(touch x) `touch y`; touch z \"dir\"";
  const char* saved = std::getenv("TMPDIR");
  const std::string saved_value = saved ? saved : "";
  ASSERT_EQ(mkdir(odd.c_str(), 0755), 0);
  setenv("TMPDIR", odd.c_str(), 1);
  {
    TempRoot root;
    // TMPDIR is restored right after the root is made, so temporary files made later do not land
    // in the odd directory.
    saved ? setenv("TMPDIR", saved_value.c_str(), 1) : unsetenv("TMPDIR");
    MakePackage(root);
    CreateOldForm(root.Host(kOldDb));
    RunResult result = root.Run(MAIL_UPDATER_BINARY, {"-M", "1", "-m", "0", "-v", "22"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(root.Exists(kOldDb));
    ExpectNewForm(root.Host(kNewDb));
  }
  // None of the files the embedded commands would create may exist in the test's working
  // directory.
  for (const char* stray : {"x", "y", "z"}) {
    struct stat st;
    EXPECT_NE(stat(stray, &st), 0) << stray;
  }
}

}  // namespace
