/*
 * Writes a string hash as one section of a configuration file: an optional "[name]" line, then one
 * definition per key in the given format, in the order VLIBCSzHashEnumKey lists the keys.
 */
#include "core/container_handle.h"
#include "core/error.h"
#include "core/section.h"
#include "kv/config_file.h"

namespace {
constexpr char kSource[] = "sz_hash2_file";
}  // namespace

int VLIBCSzHash2File(std::FILE* out, const char* szName, const VEMO_SZ_HASH* pHash,
                     const char* szFormat) {
  if (out == nullptr || !VLIBCFileCheckFormat(szFormat)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  if (szName != nullptr && std::fprintf(out, "[%s]\n", szName) < 0) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  // A NULL hash is an empty section, so only the header, if any, is written.
  if (pHash == nullptr) {
    return 0;
  }
  vemo::core::SzList keys(VLIBCSzListAlloc(1024));
  // A failed list allocation or enumeration returns -1 without an error code being set here.
  if (!keys || VLIBCSzHashEnumKey(pHash, keys.ref()) < 0) {
    return -1;
  }
  for (int i = 0; i < keys.get()->nItem; ++i) {
    const char* key = VLIBCSzListGet(keys.get(), i);
    if (!vemo::core::WriteDefinition(out, szFormat, key, VLIBCSzHashGetValue(pHash, key))) {
      VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
      return -1;
    }
  }
  return 0;
}
