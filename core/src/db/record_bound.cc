#include "record_bound.h"

#include <sys/stat.h>

#include <cstdint>
#include <initializer_list>

#include "core/log.h"
#include "platform/env.h"
#include "stored_word.h"

namespace vemo::core {

namespace {

// The page sizes the library opens a file with.
constexpr size_t kSmallestPage = 512;
constexpr size_t kLargestPage = 65536;

// What a leaf page holds besides one entry's key and value: the page header (page
// number, previous and next page, flags, lower and upper free offset), the entry's
// index slot, and the entry's key length, value length and flags.
constexpr size_t kEntryOverhead = 20 + 2 + 9;

// The page size in the file's meta page, whose first words are the magic number, the
// version and the page size in the byte order of the file. The largest page size when
// the meta page cannot be read (a new file gets it at the first sync) or holds no page
// size the library opens.
size_t FilePageSize(DB* db) {
  unsigned char meta[12];
  const int fd = db->fd(db);
  if (fd < 0 || platform::Env::Current()->FileReadAt(fd, meta, sizeof meta, 0) !=
                    static_cast<ssize_t>(sizeof meta)) {
    return kLargestPage;
  }
  for (bool big_endian : {true, false}) {
    if (StoredWord(meta, big_endian) == BTREEMAGIC) {
      const uint32_t size = StoredWord(meta + 8, big_endian);
      return size >= kSmallestPage && size <= kLargestPage ? size : kLargestPage;
    }
  }
  return kLargestPage;
}

// Whether a key and value of these lengths fit in one entry of a page of `page` bytes.
bool FitsEntry(size_t key, size_t value, size_t page) {
  const size_t room = page - kEntryOverhead;
  return key <= room && value <= room - key;
}

}  // namespace

bool RecordFitsFile(const char* source, int line, DB* db, const DBT& record) {
  if (record.size <= kLargestPage) {
    return true;
  }
  struct stat st;
  const int fd = db->fd(db);
  if (fd < 0 || platform::Env::Current()->FileStatus(fd, &st) != 0 ||
      record.size <= static_cast<size_t>(st.st_size)) {
    return true;
  }
  Log(LOG_ERR, "%s:%d record of %zu bytes in a file of %lld bytes, the database is damaged.",
      source, line, record.size, static_cast<long long>(st.st_size));
  VLIBCErrorSet(VLIBC_ERR_DB_READ, source, line);
  return false;
}

bool EntryFitsPage(const char* source, int line, DB* db, const DBT& key, const DBT& value) {
  // Compared as addresses: a damaged key length can point far past any buffer.
  if (reinterpret_cast<uintptr_t>(key.data) + key.size != reinterpret_cast<uintptr_t>(value.data)) {
    return true;
  }
  if (FitsEntry(key.size, value.size, kSmallestPage)) {
    return true;  // fits a page of any size: the file need not be read
  }
  const size_t page = FilePageSize(db);
  if (FitsEntry(key.size, value.size, page)) {
    return true;
  }
  Log(LOG_ERR,
      "%s:%d key of %zu bytes and value of %zu bytes in a page of %zu bytes, the database is "
      "damaged.",
      source, line, key.size, value.size, page);
  VLIBCErrorSet(VLIBC_ERR_DB_READ, source, line);
  return false;
}

}  // namespace vemo::core
