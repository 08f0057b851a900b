/*
 * Walks a host folder depth first, calling visit for each regular file found. A subfolder is
 * entered only when the entry itself is a directory and not a link to one. Other entries are
 * followed through links to test whether they are regular files.
 */
#include "file_tree.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files.h"

namespace vemo::sim {

void ForEachRegularFile(const platform::Path& folder,
                        const std::function<void(const platform::Path&)>& visit) {
  std::vector<std::string> names;
  if (platform::ListDirectory(folder, &names) != 0) {
    throw std::runtime_error("cannot list " + folder.str() + ": " + std::strerror(errno));
  }
  for (const std::string& name : names) {
    const platform::Path entry = folder.Child(name);
    struct stat st;
    if (platform::LinkStatFile(entry, &st) == 0 && S_ISDIR(st.st_mode)) {
      ForEachRegularFile(entry, visit);
    } else if (platform::StatFile(entry, &st) == 0 && S_ISREG(st.st_mode)) {
      visit(entry);
    }
  }
}

}  // namespace vemo::sim
