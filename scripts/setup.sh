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

# Cross builds (scripts/test --target s390x|i386): Debian's cross compiler, the
# target's libraries unpacked from its Debian packages into a sysroot beside the build
# (never installed beside the host's packages), and qemu-user registered through
# binfmt_misc, so that the target's programs start like the host's, as children too.
VEMO_CROSS_LIBRARIES=(
  libicu-dev libicu72 libgtest-dev libgmock-dev libdb1-compat libdb5.3-dev
  libcrypt-dev libcrypt1 libsqlite3-dev libsqlite3-0 libnfsidmap1
)

# Prints the cross compiler's triple of a target, or fails for an unknown target.
vemo_cross_triple() {
  case $1 in
    s390x) echo s390x-linux-gnu ;;
    i386) echo i686-linux-gnu ;;
    *)
      echo "unknown target [$1]: s390x or i386" >&2
      return 1
      ;;
  esac
}

# Registers qemu-user for the target's programs with binfmt_misc (mounting it when
# absent); the interpreter is opened at registration ("F"), so it works in any root.
vemo_cross_register_qemu() {
  local target=$1 misc=/proc/sys/fs/binfmt_misc line sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  [ -e "$misc/register" ] || "${sudo[@]}" mount -t binfmt_misc binfmt_misc "$misc"
  [ -e "$misc/qemu-$target" ] && return 0
  case $target in
    s390x) line=$(grep -v '^#' /usr/lib/binfmt.d/qemu-s390x.conf) ;;
    # Debian registers no i386 interpreter on amd64 hosts, whose kernels may lack
    # 32-bit support; this is the i386 entry of qemu's own binfmt configuration.
    i386)
      line=':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
      line+=':\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
      line+=':/usr/bin/qemu-i386-static:F'
      ;;
  esac
  say "registering qemu-$target with binfmt_misc"
  printf '%s' "$line" | "${sudo[@]}" tee "$misc/register" >/dev/null
}

# Unpacks the target's library packages into DIR/sysroot, fetched through an apt
# configuration of its own in DIR/apt (the host's sources, the target's architecture);
# done again only when the package list changes.
vemo_cross_sysroot() {
  local target=$1 dir
  dir=$(realpath -m "$2")
  local sysroot=$dir/sysroot apt=$dir/apt stamp=$dir/sysroot.packages
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${VEMO_CROSS_LIBRARIES[*]}" ] && return 0
  say "making the $target sysroot in $sysroot"
  rm -rf "$sysroot" "$apt"
  mkdir -p "$apt/state/lists/partial" "$apt/cache/archives/partial" "$apt/debs" "$sysroot"
  : >"$apt/state/status"
  cat >"$apt/apt.conf" <<CONF
APT::Architecture "$target";
APT::Architectures { "$target"; };
APT::Sandbox::User "root";
Dir::State "$apt/state";
Dir::State::status "$apt/state/status";
Dir::Cache "$apt/cache";
CONF
  APT_CONFIG=$apt/apt.conf apt-get update -qq
  (cd "$apt/debs" && APT_CONFIG=$apt/apt.conf apt-get download -qq "${VEMO_CROSS_LIBRARIES[@]}")
  local deb link
  for deb in "$apt"/debs/*.deb; do dpkg -x "$deb" "$sysroot"; done
  # Absolute links name the target's own paths: point them into the sysroot.
  find "$sysroot" -type l -lname '/*' -print0 | while IFS= read -r -d '' link; do
    ln -sfn "$sysroot$(readlink "$link")" "$link"
  done
  echo "${VEMO_CROSS_LIBRARIES[*]}" >"$stamp"
}

# Installs the cross compiler and qemu-user, registers qemu and makes the sysroot of
# TARGET for the build in DIR.
vemo_cross_prepare() {
  local target=$1 dir=$2 triple
  triple=$(vemo_cross_triple "$target")
  VEMO_PACKAGES+=("g++-$triple" qemu-user-static)
  vemo_install_packages
  vemo_cross_register_qemu "$target"
  vemo_cross_sysroot "$target" "$dir"
}
