/*
 * Walks an appliance path one component at a time from a queue of pending components, appending
 * each to a list of done components that is joined beneath the root. When the joined prefix is a
 * symbolic link, its name is dropped, its target's components go to the front of the queue, and an
 * absolute target clears the done list. ".." only pops the done list, so the walk never climbs
 * above the root. IsWithin compares paths as text on component boundaries.
 */
#include "beneath_root.h"

#include <limits.h>

#include <cerrno>
#include <deque>
#include <vector>

#include "read_link.h"

namespace vemo::platform {
namespace {

// Puts the components of `path` in front of `pending`, in order.
void PushComponents(std::string_view path, std::deque<std::string>* pending) {
  // Parts are gathered first so that one insert at the front keeps their order. Empty parts
  // (repeated slashes) and "." are dropped, so "a//./b" gives a, b.
  std::vector<std::string> parts;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  pending->insert(pending->begin(), parts.begin(), parts.end());
}

std::string Join(const std::string& root, const std::vector<std::string>& parts) {
  std::string host = root;
  for (const std::string& part : parts) {
    host += '/';
    host += part;
  }
  // With no parts the root itself is named with a slash: root "/r" gives "/r/".
  return parts.empty() ? host + "/" : host;
}

std::string_view WithoutTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') {
    path.remove_suffix(1);
  }
  return path;
}

}  // namespace

std::string ResolveBeneathRoot(const std::string& root, std::string_view path, bool follow_last) {
  if (path.size() >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return std::string();
  }
  std::deque<std::string> pending;
  PushComponents(path, &pending);
  std::vector<std::string> done;
  int links = 0;
  while (!pending.empty()) {
    std::string part = std::move(pending.front());
    pending.pop_front();
    if (part == "..") {
      if (!done.empty()) {
        done.pop_back();
      }
      continue;
    }
    done.push_back(std::move(part));
    if (pending.empty() && !follow_last) {
      break;
    }
    std::string target;
    // Each new prefix is read as a link on the host. A relative target is then walked from the
    // link's folder, because the link's name is popped before its components are pushed.
    if (!ReadLink(Join(root, done), &target)) {
      continue;  // not a link, gone meanwhile, or unreadable: the name stands as it is
    }
    if (++links > kMaxLinks) {
      errno = ELOOP;
      return std::string();
    }
    done.pop_back();
    if (!target.empty() && target[0] == '/') {
      done.clear();
    }
    PushComponents(target, &pending);
  }
  std::string host = Join(root, done);
  if (path.back() == '/' && host.back() != '/') {
    host += '/';  // a folder named with its slash keeps it
  }
  if (host.size() >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return std::string();
  }
  return host;
}

bool IsWithin(std::string_view path, std::string_view dir) {
  path = WithoutTrailingSlashes(path);
  dir = WithoutTrailingSlashes(dir);
  if (dir == "/") {
    return !path.empty() && path[0] == '/';
  }
  // The next character must be a slash or the end, so "/a/bc" is not within "/a/b".
  return path.substr(0, dir.size()) == dir &&
         (path.size() == dir.size() || path[dir.size()] == '/');
}

}  // namespace vemo::platform
