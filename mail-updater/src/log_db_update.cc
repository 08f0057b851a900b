// Conversion of the mail log database to the schema with message IDs: a version check
// on one connection, then the conversion script on a second one.
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "core/file_status.h"
#include "core/log.h"
#include "mail_updater/mail_updater.h"
#include "platform/env.h"
#include "platform/path.h"

namespace {

constexpr char kSource[] = "log_db_update";

// Statements 2 to 21 run in one transaction: a failure before the commit leaves the
// database in its old form when the connection is closed.
constexpr char kConversionScript[] =
    "BEGIN TRANSACTION;"
    "ALTER TABLE mail_log_table RENAME TO tmp_table;"
    "DROP INDEX queue_index;"
    "DROP INDEX date_index;"
    "DROP INDEX from_index;"
    "DROP INDEX to_index;"
    "DROP INDEX size_index;"
    "DROP INDEX status_index;"
    "create table mail_log_table (message_id TEXT, queue_id TEXT, date INTEGER, "
    "mail_from TEXT, mail_to TEXT, size INTEGER, status INTEGER);"
    "CREATE INDEX message_index ON mail_log_table (message_id);"
    "CREATE INDEX queue_index ON mail_log_table (queue_id);"
    "CREATE INDEX date_index ON mail_log_table (date);"
    "CREATE INDEX from_index ON mail_log_table (mail_from);"
    "CREATE INDEX to_index ON mail_log_table (mail_to);"
    "CREATE INDEX size_index ON mail_log_table (size);"
    "CREATE INDEX status_index ON mail_log_table (status);"
    "INSERT INTO mail_log_table (queue_id, date, mail_from, mail_to, size, status) "
    "SELECT queue_id, date, mail_from, mail_to, size, status FROM tmp_table;"
    "DROP TABLE tmp_table;"
    "create table config_table (key TEXT, value TEXT);"
    "CREATE INDEX key_index ON config_table (key);"
    "INSERT INTO config_table (key, value) VALUES ('version', '1');"
    "COMMIT TRANSACTION;"
    "VACUUM;";

// A connection closed (and a failed close logged) when it goes out of scope. A
// transaction left open by a failed statement is rolled back by the close.
class Connection {
 public:
  // SQLite opens the file itself: it gets the path with its symbolic links followed.
  explicit Connection(const vemo::platform::Path& path)
      : opened_(sqlite3_open(vemo::platform::Env::Current()->Followed(path).c_str(), &db_)) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    int result = sqlite3_close(db_);
    if (result != SQLITE_OK) {
      vemo::Log(LOG_ERR, "%s:%d Failed to close sqlite3, ret = [%d]", kSource, __LINE__, result);
    }
  }

  bool ok() const { return opened_ == SQLITE_OK; }
  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  int opened_ = SQLITE_ERROR;
};

class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  sqlite3_stmt** out() { return &stmt_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Whether the database's configuration table records a converted schema (a version
// of 1 or more). Any failure reads as "not converted".
bool IsConverted(const vemo::platform::Path& path) {
  Connection db(path);
  if (!db.ok()) {
    vemo::Log(LOG_ERR, "%s:%d Open log DB fail", kSource, __LINE__);
    return false;
  }
  Statement query;
  int result = sqlite3_prepare_v2(db.get(), "SELECT value FROM config_table WHERE key='version';",
                                  -1, query.out(), nullptr);
  if (result != SQLITE_OK) {
    vemo::Log(LOG_ERR, "%s:%d sqlite3_prepare_v2: [%d] %s\n", kSource, __LINE__, result,
              sqlite3_errmsg(db.get()));
    return false;
  }
  bool converted = false;
  while ((result = sqlite3_step(query.get())) == SQLITE_ROW) {
    if (sqlite3_column_int(query.get(), 0) >= 1) {
      converted = true;
    }
  }
  if (result != SQLITE_DONE) {
    vemo::Log(LOG_ERR, "%s:%d sqlite3_step: [%d] %s\n", kSource, __LINE__, result,
              sqlite3_errmsg(db.get()));
  }
  return converted;
}

}  // namespace

int LogDBUpdate(void) {
  if (!VLIBCFileExist(MAIL_LOG_DB_NEW)) {
    return 0;
  }
  const vemo::platform::Path path = vemo::platform::Path::Appliance(MAIL_LOG_DB_NEW);
  if (IsConverted(path)) {
    return 0;
  }
  Connection db(path);
  if (!db.ok()) {
    vemo::Log(LOG_ERR, "%s:%d Open log DB fail", kSource, __LINE__);
    std::fprintf(stderr, "mail-updater: the mail log database %s cannot be opened: %s\n",
                 path.c_str(), sqlite3_errmsg(db.get()));
    return -1;
  }
  char* error = nullptr;
  int result = sqlite3_exec(db.get(), kConversionScript, nullptr, nullptr, &error);
  if (result != SQLITE_OK) {
    vemo::Log(LOG_ERR, "%s:%d sqlite3_exec fail, err = [%d], %s", kSource, __LINE__, result,
              error != nullptr ? error : "");
    std::fprintf(stderr, "mail-updater: converting the mail log database %s failed: %s\n",
                 path.c_str(), error != nullptr ? error : sqlite3_errstr(result));
  }
  sqlite3_free(error);
  return result == SQLITE_OK ? 0 : -1;
}
