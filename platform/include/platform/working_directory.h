// The process's working directory: entering a folder, naming the one entered, and
// returning to the folder the process started in (the updater works in its patch
// directory and gives the caller's folder back when it ends).
#ifndef VEMO_PLATFORM_WORKING_DIRECTORY_H_
#define VEMO_PLATFORM_WORKING_DIRECTORY_H_

#include <string>

#include "platform/handles.h"
#include "platform/path.h"

namespace vemo::platform {

// chdir(2): 0, or -1 with errno set.
int ChangeDirectory(const Path& path);

// The absolute path of the working directory, as getcwd(3): 0, or -1 with errno set.
int CurrentDirectory(std::string* out);

// The working directory at construction, held open so that it can be entered again
// even when its path has changed.
class SavedDirectory {
 public:
  SavedDirectory();

  // Whether the folder could be opened; errno says why not.
  bool saved() const { return fd_.get() >= 0; }

  // Enters the saved folder again: 0, or -1 with errno set.
  int Return() const;

 private:
  UniqueFd fd_;
};

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_WORKING_DIRECTORY_H_
