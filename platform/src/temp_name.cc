#include "temp_name.h"

#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace vemo::platform {

Path TempName(const Path& pattern) {
  constexpr std::string_view kSuffix = "XXXXXX";
  constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::string& text = pattern.str();
  if (text.size() < kSuffix.size() ||
      text.compare(text.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
    errno = EINVAL;
    return Path();
  }
  // Seeded again in a child after fork: children of one parent must not all try the
  // same names, which the temporary files of killed children would then block.
  static thread_local std::mt19937_64 generator;  // NOLINT(cert-msc51-cpp): seeded below
  static thread_local pid_t seeded_for = 0;
  if (seeded_for != getpid()) {
    generator.seed(std::random_device{}());
    seeded_for = getpid();
  }
  std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
  std::string name = text.substr(0, text.size() - kSuffix.size());
  for (size_t i = 0; i < kSuffix.size(); ++i) {
    name += kLetters[pick(generator)];
  }
  return Path::Host(std::move(name));
}

}  // namespace vemo::platform
