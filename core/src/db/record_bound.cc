#include "record_bound.h"

#include <sys/stat.h>

#include "core/log.h"

namespace vemo::core {

namespace {
constexpr size_t kLargestPage = 65536;  // the library's largest page size
}  // namespace

bool RecordFitsFile(const char* source, int line, DB* db, const DBT& record) {
  if (record.size <= kLargestPage) {
    return true;
  }
  struct stat st;
  const int fd = db->fd(db);
  if (fd < 0 || fstat(fd, &st) != 0 || record.size <= static_cast<size_t>(st.st_size)) {
    return true;
  }
  Log(LOG_ERR, "%s:%d record of %zu bytes in a file of %lld bytes, the database is damaged.",
      source, line, record.size, static_cast<long long>(st.st_size));
  VLIBCErrorSet(VLIBC_ERR_DB_READ, source, line);
  return false;
}

}  // namespace vemo::core
