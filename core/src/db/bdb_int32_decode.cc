#include <cstdint>
#include <cstring>

#include "core/bdb.h"
#include "core/error.h"
#include "platform/env.h"

namespace {

constexpr char kSource[] = "bdb_int32_decode";

// Whether the file was written on a machine of the other byte order: the library
// writes its meta page, magic number first, in the order of the machine that created
// the file. A file whose meta page is not written yet is this machine's own.
bool WrittenInOtherOrder(const DB* db) {
  const int fd = db->fd(db);
  unsigned char magic[4];
  if (fd < 0 || vemo::platform::Env::Current()->FileReadAt(fd, magic, sizeof magic, 0) !=
                    static_cast<ssize_t>(sizeof magic)) {
    return false;
  }
  uint32_t magic_word = 0;
  std::memcpy(&magic_word, magic, sizeof magic_word);
  return magic_word != BTREEMAGIC && __builtin_bswap32(magic_word) == BTREEMAGIC;
}

}  // namespace

int VLIBCBdbInt32Decode(VEMO_BDB* pDb, const void* pValue, size_t cbValue, int32_t* pNumber) {
  if (pDb == nullptr || pValue == nullptr || pNumber == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  if (cbValue != sizeof *pNumber) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    return -1;
  }
  uint32_t number = 0;
  std::memcpy(&number, pValue, sizeof number);
  if (WrittenInOtherOrder(pDb->pDb)) {
    number = __builtin_bswap32(number);
  }
  *pNumber = static_cast<int32_t>(number);
  return 0;
}
