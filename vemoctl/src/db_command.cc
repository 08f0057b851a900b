// vemoctl db: reads the key-value database files (dump, get, check). It opens them
// read-only, so it never creates, changes or removes one. The database library trusts
// the pages it reads and can crash or loop for ever on a damaged file, so the reading
// is done in a child process with a time limit, and such a crash or overrun is
// reported as damage. The child ends with vemoctl, however vemoctl is ended.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "core/bdb.h"
#include "core/error.h"
#include "core/proc.h"
#include "json_text.h"
#include "platform/path.h"
#include "platform/process.h"

namespace vemo::vemoctl {
namespace {

constexpr std::string_view kConfSyncTime = VEMO_BDB_KEY_CONF_SYNC_TIME;
constexpr std::string_view kFileSyncTime = VEMO_BDB_KEY_FILE_SYNC_TIME;
constexpr std::string_view kDeprecated = VEMO_BDB_KEY_DEPRECATED;

// How long the reading child may take. The files are small indexes that are read in
// well under a second; a damaged one can make the library loop for ever.
constexpr int kReadSeconds = 10;

// A record buffer of the library, freed at scope exit.
struct Buffer {
  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer() { std::free(data); }
  std::string_view view() const { return {static_cast<const char*>(data), size}; }
  void* data = nullptr;
  size_t size = 0;
};

// An open database, closed at scope exit.
class Database {
 public:
  explicit Database(const std::string& path) : db_(VLIBCBdbOpen(path.c_str(), O_RDONLY, 0)) {}
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() {
    if (db_ != nullptr) {
      VLIBCBdbClose(db_);
    }
  }
  VEMO_BDB* get() const { return db_; }

 private:
  VEMO_BDB* db_;
};

// The bytes with every byte outside printable ASCII, and the backslash, as "\xHH".
std::string Escape(std::string_view bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c < 0x20 || c > 0x7E || c == '\\') {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

bool IsBookkeeping(std::string_view key) {
  if (!key.empty() && key.back() == '\0') {
    key.remove_suffix(1);
  }
  return key == kConfSyncTime || key == kDeprecated ||
         (key.size() > kFileSyncTime.size() &&
          key.substr(0, kFileSyncTime.size()) == kFileSyncTime);
}

// A value as shown: a bookkeeping record's 4-byte number in decimal, in the byte order
// of the machine that wrote the file, else escaped.
std::string ValueText(VEMO_BDB* db, std::string_view key, std::string_view value) {
  int32_t number = 0;
  if (IsBookkeeping(key) && VLIBCBdbInt32Decode(db, value.data(), value.size(), &number) == 0) {
    return std::to_string(number);
  }
  return Escape(value);
}

// The file as the messages name it: the path actually opened.
std::string Shown(const std::string& file) {
  const std::string resolved = platform::Path::Appliance(file).str();
  return resolved.empty() ? file : resolved;
}

int OpenFailure(const std::string& file) {
  const int error = errno;
  return LibraryFailure("cannot open " + Shown(file), "", error);
}

// A failed read; the library's read error (a page it cannot make sense of, or a record
// longer than its page or its file) names the file as damaged.
int ReadFailure(const std::string& file) {
  return VLIBCErrorCode() == VLIBC_ERR_DB_READ
             ? LibraryFailure(Shown(file) + " is damaged", "a page or record cannot be read")
             : LibraryFailure("cannot read " + Shown(file));
}

int Dump(const std::string& file, bool skip_bookkeeping, bool json) {
  Database db(file);
  if (db.get() == nullptr) {
    return OpenFailure(file);
  }
  Buffer key;
  Buffer value;
  std::vector<std::string> records;
  VLIBCBdbCursorSetType(db.get(), VEMO_BDB_CURSOR_FIRST);
  while (VLIBCBdbCursorGet(db.get(), skip_bookkeeping ? 1 : 0, &key.data, &key.size, &value.data,
                           &value.size) == 0) {
    const std::string key_text = Escape(key.view());
    const std::string value_text = ValueText(db.get(), key.view(), value.view());
    if (json) {
      records.push_back(JsonObject().Add("key", key_text).Add("value", value_text).Text());
    } else {
      std::printf("%s\t%s\n", key_text.c_str(), value_text.c_str());
    }
    VLIBCBdbCursorSetType(db.get(), VEMO_BDB_CURSOR_NEXT);
  }
  if (VLIBCErrorCode() != VLIBC_ERR_DB_NO_MORE) {
    return ReadFailure(file);
  }
  if (json) {
    std::printf("%s\n", JsonArray(records).c_str());
  }
  return 0;
}

int Get(const std::string& file, const std::string& key) {
  Database db(file);
  if (db.get() == nullptr) {
    return OpenFailure(file);
  }
  Buffer value;
  for (size_t length : {key.size() + 1, key.size()}) {  // with the NUL first
    if (VLIBCBdbGet(db.get(), key.c_str(), length, &value.data, &value.size) == 0) {
      std::printf("%s\n",
                  ValueText(db.get(), std::string_view(key.c_str(), length), value.view()).c_str());
      return 0;
    }
    if (VLIBCErrorCode() != VLIBC_ERR_NOT_FOUND) {
      return ReadFailure(file);
    }
  }
  return 1;
}

int Check(const std::string& file, const std::string& source, int tolerance) {
  Database db(file);
  if (db.get() == nullptr) {
    return OpenFailure(file);
  }
  const int changed = VLIBCBdbFileIsChanged(db.get(), source.c_str(), tolerance);
  if (changed < 0) {
    return LibraryFailure("cannot check " + source + " against " + Shown(file));
  }
  std::puts(changed ? "changed" : "unchanged");
  return changed ? 0 : 1;
}

// Runs `work` in a child process and returns its exit status. A child ended by a
// signal (the library crashed on a damaged file) or still running after the time limit
// (the library loops on one) is reported and gives kExitFailure; the child is tied to
// this process, so that ending vemoctl ends it too.
int InChild(const std::string& file, const std::function<int()>& work) {
  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    std::fprintf(stderr, "vemoctl: fork failed: %s\n", std::strerror(errno));
    return kExitFailure;
  }
  if (pid == 0) {
    if (platform::EndWithParent(parent) != 0) {
      std::fprintf(stderr, "vemoctl: the reading of %s cannot be tied to vemoctl: %s\n",
                   file.c_str(), std::strerror(errno));
      _exit(kExitFailure);
    }
    const int status = work();
    std::fflush(nullptr);
    _exit(status);
  }
  int status = 0;
  const int ended = VLIBCProcWaitChild(pid, kReadSeconds * 1000, &status);
  if (ended < 0) {
    kill(pid, SIGKILL);
    return LibraryFailure("waiting for the reading of " + file);
  }
  if (ended == 0) {
    // This process's own child, not a process of the appliance: ended directly.
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::fprintf(stderr,
                 "vemoctl: %s is damaged: the database library did not finish reading it in "
                 "%d seconds\n",
                 file.c_str(), kReadSeconds);
    return kExitFailure;
  }
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  std::fprintf(stderr, "vemoctl: %s is damaged: the database library died reading it (%s)\n",
               Shown(file).c_str(), strsignal(WTERMSIG(status)));
  return kExitFailure;
}

// A tolerance in seconds: up to nine digits.
bool ParseTolerance(const std::string& text, int* tolerance) {
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  *tolerance = std::stoi(text);
  return true;
}

}  // namespace

int DbDumpCommand(const Invocation& invocation) {
  const std::string& file = invocation.operands[0];
  return InChild(file, [&] {
    return Dump(file, invocation.Has("--skip-bookkeeping"), invocation.Has("--json"));
  });
}

int DbGetCommand(const Invocation& invocation) {
  const std::string& file = invocation.operands[0];
  return InChild(file, [&] { return Get(file, invocation.operands[1]); });
}

int DbCheckCommand(const Invocation& invocation) {
  const std::string& file = invocation.operands[0];
  int tolerance = 0;
  if (invocation.operands.size() == 3 && !ParseTolerance(invocation.operands[2], &tolerance)) {
    return UsageError("db check: the tolerance " + invocation.operands[2] +
                          " is not a number of seconds (0 to 999999999)",
                      "db check");
  }
  return InChild(file, [&] { return Check(file, invocation.operands[1], tolerance); });
}

}  // namespace vemo::vemoctl
