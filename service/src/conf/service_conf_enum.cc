#include <string>

#include "core/container_handle.h"
#include "core/file_dir.h"
#include "core/file_lines.h"
#include "core/log.h"
#include "owned_lists.h"
#include "service/service_conf.h"

namespace {

constexpr char kSource[] = "service_conf_enum";

// Reads the ".sc" files of `dir` in name order onto the list; returns how many were
// read. A directory that is missing or cannot be listed holds none.
int ReadDirectory(const char* dir, VEMO_SERVICE_CONF_FILE** list) {
  vemo::core::SzList names(VLIBCSzListAlloc(1024));
  if (!names ||
      VLIBCFileEnumDir(dir, names.ref(), ".sc", VLIBC_LIST_FILES | VLIBC_LINE_AT_END) < 0) {
    return 0;
  }
  VLIBCSzListSort(names.get(), VEMO_SZLIST_SORTED);
  int read = 0;
  for (int i = 0; i < names.get()->nItem; ++i) {
    const std::string path = std::string(dir) + "/" + VLIBCSzListGet(names.get(), i);
    if (VEMOServiceConfGet(path.c_str(), list) == 1) {
      ++read;
    } else {
      vemo::Log(LOG_ERR, "%s:%d Failed to read service file %s" VEMO_ERROR_FORMAT, kSource,
                __LINE__, path.c_str(), VEMO_ERROR_ARGS);
    }
  }
  return read;
}

}  // namespace

int VEMOServiceConfEnum(VEMO_SERVICE_CONF_FILE** ppList, int dirBits) {
  if (ppList == nullptr || dirBits < 1 || dirBits > 3) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  int read = 0;
  if (dirBits & VEMO_SERVICE_DIR_BIT_SYSTEM) {
    read += ReadDirectory(VEMO_SERVICE_DIR_SYSTEM, ppList);
  }
  if (dirBits & VEMO_SERVICE_DIR_BIT_PACKAGE) {
    read += ReadDirectory(VEMO_SERVICE_DIR_PACKAGE, ppList);
  }
  return read;
}
