// Resolved paths: the host path that a file, folder or device operation of the
// platform layer acts on. An appliance path becomes one only through `Path::Appliance`
// (resolved beneath the process's root, never leaving it); a host path (the program's
// own files, the patch directory, the development tools' roots and scratch folders)
// only through `Path::Host`. No file operation takes a plain string, so a path that was
// not resolved does not compile.
#ifndef VEMO_PLATFORM_PATH_H_
#define VEMO_PLATFORM_PATH_H_

#include <string>
#include <string_view>

namespace vemo::platform {

class Path {
 public:
  // Names nothing: every operation on it fails with ENOENT.
  Path() = default;

  // The appliance path `appliance_path` resolved beneath the process's root: an
  // absolute path is placed beneath the root, with the symbolic links of its folders
  // followed as if the root were "/" (".." stops at the root); a relative path stays
  // relative. The last component is kept as a name: operations on names (unlink,
  // rename, lstat, mkdir) act on it, the others follow it when it is a link.
  // An empty Path when the path cannot be resolved (a loop of links, a name too long).
  static Path Appliance(std::string_view appliance_path);

  // The host path `host_path`, as it stands.
  static Path Host(std::string host_path) { return Path(std::move(host_path)); }

  // The host path, for messages and for the libraries that open files themselves.
  const std::string& str() const { return host_; }
  const char* c_str() const { return host_.c_str(); }
  bool empty() const { return host_.empty(); }

  // The entry `name` (one component, or a relative path of components) of this folder.
  Path Child(std::string_view name) const;

  // The folder that holds this path ("." for a bare name, "/" for "/").
  Path Parent() const;

  // The last component.
  std::string_view Name() const;

  // `suffix` appended to the last component (a temporary or backup name beside this);
  // an empty Path stays empty.
  Path WithSuffix(std::string_view suffix) const {
    return host_.empty() ? Path() : Path(host_ + std::string(suffix));
  }

  friend bool operator==(const Path& a, const Path& b) { return a.host_ == b.host_; }
  friend bool operator!=(const Path& a, const Path& b) { return a.host_ != b.host_; }

 private:
  explicit Path(std::string host) : host_(std::move(host)) {}

  std::string host_;
};

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_PATH_H_
