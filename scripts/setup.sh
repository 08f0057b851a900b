# Shared set-up of the project's commands, sourced by scripts/demo and scripts/test:
# installs the Debian packages that are missing and builds the project.

# Everything a fresh Debian 12 machine needs to build, test and demonstrate.
VEMO_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev libdb1-compat libdb5.3-dev libcrypt-dev libsqlite3-dev sqlite3 libnfsidmap1
  xz-utils clang-format
)

say() { printf '==> %s\n' "$*"; }

# Installs the packages of VEMO_PACKAGES that are not installed yet; quiet otherwise.
vemo_install_packages() {
  local missing=() package
  for package in "${VEMO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  say "installing ${missing[*]} (on a fresh machine this takes some minutes)"
  "${sudo[@]}" apt-get update -qq
  if [ -t 1 ]; then
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends \
      "${missing[@]}"
  else
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
      "${missing[@]}" >/dev/null
  fi
}

# Configures (once) and builds the project in DIR with the given CMake options: every
# target, or only those named in the array VEMO_TARGETS when it is set. On a terminal
# ninja shows its progress ([done/total] and the file it compiles).
vemo_build() {
  local dir=$1
  shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    say "configuring $dir"
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  fi
  local targets=${VEMO_TARGETS[*]:-every target}
  local steps
  steps=$(ninja -C "$dir" -n ${VEMO_TARGETS[@]+"${VEMO_TARGETS[@]}"} | grep '^\[' |
    grep -vc 'Re-checking globbed' || true)
  if [ "$steps" -eq 0 ]; then
    say "building $dir: $targets up to date"
    return 0
  fi
  # About 150 steps a minute on two cores without a compiler cache.
  say "building $dir: $targets, $steps steps (about $(((steps + 149) / 150)) min on two cores; later builds only what changed)"
  if [ -t 1 ]; then
    ninja -C "$dir" ${VEMO_TARGETS[@]+"${VEMO_TARGETS[@]}"}
  else
    ninja -C "$dir" --quiet ${VEMO_TARGETS[@]+"${VEMO_TARGETS[@]}"}
  fi
}
