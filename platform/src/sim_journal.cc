#include "sim_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/handles.h"
#include "read_link.h"

namespace vemo::platform {
namespace {

namespace fs = std::filesystem;

std::string JournalOf(const std::string& root) {
  return root + "/.sim.journal";
}

// The name of an inode in the journal.
std::string InodeId(const struct stat& st) {
  return std::to_string(st.st_dev) + "." + std::to_string(st.st_ino);
}

// A name or link target in a record line: '%', tab and line break as "%XX".
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '%' || c == '\t' || c == '\n') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out +=
          static_cast<char>(std::strtol(std::string(text.substr(i + 1, 2)).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The record file of a folder: named by the FNV-1a hash of its path beneath the root.
std::string FolderRecord(const std::string& journal, const std::string& folder_path) {
  uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : folder_path) {
    hash = (hash ^ c) * 1099511628211ULL;
  }
  char name[17];
  std::snprintf(name, sizeof name, "%016" PRIx64, hash);
  return journal + "/folders/" + name;
}

bool ReadWhole(const std::string& path, std::string* out) {
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    return false;
  }
  out->clear();
  char buffer[65536];
  ssize_t n = 0;
  while ((n = read(fd.get(), buffer, sizeof buffer)) > 0) {
    out->append(buffer, static_cast<size_t>(n));
  }
  return n == 0;
}

bool WriteWhole(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n <= 0) {
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Writes `path` whole or not at all: a process killed meanwhile leaves no half record.
bool WriteRecord(const std::string& path, std::string_view data) {
  const std::string temp = path + ".new";
  UniqueFd fd(open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  return fd.get() >= 0 && WriteWhole(fd.get(), data) && rename(temp.c_str(), path.c_str()) == 0;
}

// The journal's lock, held from before a record is read until after it is changed, so
// that the processes of one run keep the journal whole. Creates the journal.
class JournalLock {
 public:
  explicit JournalLock(const std::string& journal) {
    const std::string lock = journal + "/lock";
    for (;;) {
      mkdir(journal.c_str(), 0700);
      fd_ = UniqueFd(open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
      if (fd_.get() < 0 || flock(fd_.get(), LOCK_EX) != 0) {
        return;
      }
      // A process that found nothing pending removed the journal meanwhile: start again.
      struct stat held;
      struct stat named;
      if (fstat(fd_.get(), &held) == 0 && stat(lock.c_str(), &named) == 0 &&
          held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
        for (const char* part : {"/inodes", "/contents", "/folders"}) {
          mkdir((journal + part).c_str(), 0700);
        }
        return;
      }
    }
  }
  bool held() const { return fd_.get() >= 0; }

 private:
  UniqueFd fd_;
};

// Removes the journal when nothing is pending any more; the lock is held.
void RemoveIfIdle(const std::string& journal) {
  std::error_code error;
  if (fs::is_empty(journal + "/contents", error) && !error &&
      fs::is_empty(journal + "/folders", error) && !error) {
    fs::remove_all(journal, error);
  }
}

// What a name held before its first change since its folder's sync.
struct NameState {
  char kind = '-';  // '-' nothing, 'f' regular file, 'd' folder, 'l' link, 'o' other
  std::string id;   // the inode of a file or folder
  mode_t mode = 0;  // a folder's mode, owner and group
  uid_t uid = 0;
  gid_t gid = 0;
  std::string target;  // a link's target
};

std::string StateLine(std::string_view name, const NameState& state) {
  std::string line = Escape(name) + "\t" + state.kind;
  switch (state.kind) {
    case 'f':
      line += "\t" + state.id;
      break;
    case 'd': {
      char attributes[64];
      std::snprintf(attributes, sizeof attributes, "\t%o\t%u\t%u",
                    static_cast<unsigned>(state.mode), static_cast<unsigned>(state.uid),
                    static_cast<unsigned>(state.gid));
      line += "\t" + state.id + attributes;
      break;
    }
    case 'l':
      line += "\t" + Escape(state.target);
      break;
    default:
      break;
  }
  return line + "\n";
}

std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  size_t begin = 0;
  for (;;) {
    const size_t tab = line.find('\t', begin);
    fields.emplace_back(line.substr(begin, tab == std::string_view::npos ? tab : tab - begin));
    if (tab == std::string_view::npos) {
      return fields;
    }
    begin = tab + 1;
  }
}

bool ParseState(const std::vector<std::string>& fields, NameState* state) {
  if (fields.size() < 2 || fields[1].size() != 1) {
    return false;
  }
  state->kind = fields[1][0];
  switch (state->kind) {
    case 'f':
      if (fields.size() != 3) {
        return false;
      }
      state->id = fields[2];
      return true;
    case 'd':
      if (fields.size() != 6) {
        return false;
      }
      state->id = fields[2];
      state->mode = static_cast<mode_t>(std::stoul(fields[3], nullptr, 8));
      state->uid = static_cast<uid_t>(std::stoul(fields[4]));
      state->gid = static_cast<gid_t>(std::stoul(fields[5]));
      return true;
    case 'l':
      if (fields.size() != 3) {
        return false;
      }
      state->target = Unescape(fields[2]);
      return true;
    default:
      return fields.size() == 2;
  }
}

// A folder's record: its path beneath the root and its changed names, each with what it
// held before its first change (later lines of the same name are ignored; a last line
// without its line break, from a process killed while appending, too).
struct FolderNames {
  std::string path;
  std::vector<std::pair<std::string, NameState>> names;
};

bool ReadFolderRecord(const std::string& record, FolderNames* out) {
  std::string text;
  if (!ReadWhole(record, &text)) {
    return false;
  }
  size_t begin = 0;
  bool first = true;
  for (size_t end = text.find('\n'); end != std::string::npos;
       begin = end + 1, end = text.find('\n', begin)) {
    const std::string_view line = std::string_view(text).substr(begin, end - begin);
    if (first) {
      out->path = Unescape(line);
      first = false;
      continue;
    }
    const std::vector<std::string> fields = Fields(line);
    NameState state;
    const std::string name = Unescape(fields[0]);
    const bool known = std::any_of(out->names.begin(), out->names.end(),
                                   [&](const auto& entry) { return entry.first == name; });
    if (!known && ParseState(fields, &state)) {
      out->names.emplace_back(name, state);
    }
  }
  return !first;
}

bool SameInode(const struct stat& st, const std::string& id) {
  return InodeId(st) == id;
}

// Whether the entry `path` (its status `st`, `exists`) holds what `state` says.
bool Holds(const std::string& path, bool exists, const struct stat& st, const NameState& state) {
  switch (state.kind) {
    case '-':
      return !exists;
    case 'f':
      return exists && S_ISREG(st.st_mode) && SameInode(st, state.id);
    case 'd':
      return exists && S_ISDIR(st.st_mode) && SameInode(st, state.id);
    case 'l': {
      std::string target;
      return exists && S_ISLNK(st.st_mode) && ReadLink(path, &target) && target == state.target;
    }
    default:
      return true;  // not brought back: left as it is
  }
}

// The restore of a root after a power loss, one step per member.
class PowerLoss {
 public:
  explicit PowerLoss(std::string root) : root_(std::move(root)), journal_(JournalOf(root_)) {}

  bool Run() {
    std::error_code error;
    if (fs::exists(journal_, error)) {
      JournalLock lock(journal_);
      ReadFolders();
      // Entries the folders did not hold at their last sync go first, the deepest folders
      // first (a created folder's own names before the folder); then the durable names
      // come back, parents first, so that a folder is there before its entries.
      std::stable_sort(
          folders_.begin(), folders_.end(),
          [](const FolderNames& a, const FolderNames& b) { return Depth(a.path) > Depth(b.path); });
      for (const FolderNames& folder : folders_) {
        DiscardUndurable(folder);
      }
      for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
        BringBack(*it);
      }
      RestoreContents();
      fs::remove_all(journal_, error);
      ok_ = ok_ && !error;
    }
    // "/tmp" is memory: nothing of it survives.
    const std::string tmp = root_ + "/tmp";
    std::error_code missing;
    if (fs::is_directory(fs::symlink_status(tmp, missing))) {
      for (const auto& entry : fs::directory_iterator(tmp, error)) {
        std::error_code removal;
        fs::remove_all(entry.path(), removal);
        ok_ = ok_ && !removal;
      }
    }
    return ok_ && !error;
  }

 private:
  static size_t Depth(const std::string& path) {
    return path == "/" ? 0 : static_cast<size_t>(std::count(path.begin(), path.end(), '/'));
  }

  std::string Host(const std::string& path) const { return path == "/" ? root_ : root_ + path; }

  void ReadFolders() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(journal_ + "/folders", error)) {
      FolderNames folder;
      if (entry.path().extension() != ".new" && ReadFolderRecord(entry.path().string(), &folder)) {
        folders_.push_back(std::move(folder));
      }
    }
  }

  void DiscardUndurable(const FolderNames& folder) {
    const std::string dir = Host(folder.path);
    for (const auto& [name, state] : folder.names) {
      const std::string path = dir + "/" + name;
      struct stat st;
      const bool exists = lstat(path.c_str(), &st) == 0;
      if (!exists || Holds(path, exists, st, state)) {
        continue;
      }
      if (S_ISDIR(st.st_mode)) {
        // Set aside: it may be a durable folder renamed here, which comes back by its id.
        const std::string parked = journal_ + "/parked";
        mkdir(parked.c_str(), 0700);
        ok_ = ok_ && rename(path.c_str(), (parked + "/" + InodeId(st)).c_str()) == 0;
      } else {
        ok_ = ok_ && unlink(path.c_str()) == 0;
      }
    }
  }

  void BringBack(const FolderNames& folder) {
    const std::string dir = Host(folder.path);
    struct stat folder_st;
    if (lstat(dir.c_str(), &folder_st) != 0 || !S_ISDIR(folder_st.st_mode)) {
      return;  // removed by a program outside the model, at once and for good
    }
    for (const auto& [name, state] : folder.names) {
      const std::string path = dir + "/" + name;
      struct stat st;
      if (lstat(path.c_str(), &st) == 0) {
        continue;
      }
      switch (state.kind) {
        case 'f':
          ok_ = ok_ && link((journal_ + "/inodes/" + state.id).c_str(), path.c_str()) == 0;
          break;
        case 'd': {
          const std::string parked = journal_ + "/parked/" + state.id;
          if (rename(parked.c_str(), path.c_str()) != 0) {
            // Removed while empty: its entries come back with its own record.
            ok_ = ok_ && mkdir(path.c_str(), 0700) == 0;
            (void)!chown(path.c_str(), state.uid, state.gid);  // as far as this user may
          }
          ok_ = ok_ && chmod(path.c_str(), state.mode) == 0;
          break;
        }
        case 'l':
          ok_ = ok_ && symlink(state.target.c_str(), path.c_str()) == 0;
          break;
        default:
          break;
      }
    }
  }

  // Every kept file gets back the content, mode and owner of its last sync, through its
  // inode, wherever it is named now.
  void RestoreContents() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(journal_ + "/contents", error)) {
      const std::string id = entry.path().filename().string();
      std::string saved;
      unsigned mode = 0;
      unsigned uid = 0;
      unsigned gid = 0;
      int header = 0;
      if (entry.path().extension() == ".new" || !ReadWhole(entry.path().string(), &saved) ||
          std::sscanf(saved.c_str(), "%o %u %u\n%n", &mode, &uid, &gid, &header) != 3 ||
          header == 0) {
        continue;
      }
      const std::string inode = journal_ + "/inodes/" + id;
      chmod(inode.c_str(), 0600);
      UniqueFd fd(open(inode.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
      ok_ = ok_ && fd.get() >= 0 &&
            WriteWhole(fd.get(), std::string_view(saved).substr(static_cast<size_t>(header)));
      (void)!fchown(fd.get(), uid, gid);  // as far as this user may
      ok_ = ok_ && fchmod(fd.get(), mode) == 0;
    }
  }

  std::string root_;
  std::string journal_;
  std::vector<FolderNames> folders_;
  bool ok_ = true;
};

}  // namespace

void SimJournal::SaveContent(const std::string& file, const struct stat& st, bool created) {
  const std::string journal = JournalOf(root_);
  JournalLock lock(journal);
  const std::string id = InodeId(st);
  const std::string record = journal + "/contents/" + id;
  if (!lock.held() || access(record.c_str(), F_OK) == 0) {
    return;
  }
  linkat(AT_FDCWD, file.c_str(), AT_FDCWD, (journal + "/inodes/" + id).c_str(), AT_SYMLINK_FOLLOW);
  char header[64];
  std::snprintf(header, sizeof header, "%o %u %u\n", static_cast<unsigned>(st.st_mode & 07777),
                static_cast<unsigned>(st.st_uid), static_cast<unsigned>(st.st_gid));
  std::string content;
  if (!created && !ReadWhole(file, &content)) {
    return;  // unreadable to this user: its changes stay as made
  }
  WriteRecord(record, header + content);
}

void SimJournal::ContentSynced(const struct stat& st) {
  const std::string journal = JournalOf(root_);
  if (access(journal.c_str(), F_OK) != 0) {
    return;  // nothing pending
  }
  JournalLock lock(journal);
  unlink((journal + "/contents/" + InodeId(st)).c_str());
  RemoveIfIdle(journal);
}

void SimJournal::SaveName(const std::string& folder, std::string_view name) {
  const std::string journal = JournalOf(root_);
  JournalLock lock(journal);
  const std::string path = folder.size() == root_.size() ? "/" : folder.substr(root_.size());
  const std::string record = FolderRecord(journal, path);
  FolderNames kept;
  const bool exists = ReadFolderRecord(record, &kept);
  if (!lock.held() || std::any_of(kept.names.begin(), kept.names.end(),
                                  [&](const auto& entry) { return entry.first == name; })) {
    return;
  }
  const std::string entry = folder + "/" + std::string(name);
  NameState state;
  struct stat st;
  if (lstat(entry.c_str(), &st) == 0) {
    state.id = InodeId(st);
    if (S_ISREG(st.st_mode)) {
      state.kind = 'f';
      link(entry.c_str(), (journal + "/inodes/" + state.id).c_str());
    } else if (S_ISDIR(st.st_mode)) {
      state.kind = 'd';
      state.mode = st.st_mode & 07777;
      state.uid = st.st_uid;
      state.gid = st.st_gid;
    } else if (S_ISLNK(st.st_mode) && ReadLink(entry, &state.target)) {
      state.kind = 'l';
    } else {
      state.kind = 'o';
    }
  }
  const std::string line = StateLine(name, state);
  if (!exists) {
    WriteRecord(record, Escape(path) + "\n" + line);
    return;
  }
  UniqueFd fd(open(record.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
  if (fd.get() >= 0) {
    WriteWhole(fd.get(), line);  // one write: a killed process leaves the line whole or none
  }
}

void SimJournal::FolderSynced(const std::string& folder) {
  const std::string journal = JournalOf(root_);
  if (access(journal.c_str(), F_OK) != 0) {
    return;
  }
  JournalLock lock(journal);
  const std::string path = folder.size() == root_.size() ? "/" : folder.substr(root_.size());
  unlink(FolderRecord(journal, path).c_str());
  RemoveIfIdle(journal);
}

int SimJournal::PowerCut(const std::string& root) {
  if (PowerLoss(root).Run()) {
    return 0;
  }
  if (errno == 0) {
    errno = EIO;
  }
  return -1;
}

}  // namespace vemo::platform
