# Shared part of the cross toolchain files: Debian's cross compiler for
# VEMO_CROSS_TRIPLE, the target's libraries taken from the sysroot that
# scripts/setup.sh unpacks from the target's Debian packages (VEMO_CROSS_SYSROOT), and
# programs that name their loader and library directories by the host's paths, so
# that qemu-user, registered through binfmt_misc, starts them from any process and
# with any environment (the tests start the project's programs as children).

if(NOT VEMO_CROSS_SYSROOT)
  set(VEMO_CROSS_SYSROOT "$ENV{VEMO_CROSS_SYSROOT}")
endif()
if(NOT IS_DIRECTORY "${VEMO_CROSS_SYSROOT}")
  message(FATAL_ERROR "VEMO_CROSS_SYSROOT must name the target's sysroot")
endif()
# try_compile projects read the toolchain file again and need the same sysroot.
set(ENV{VEMO_CROSS_SYSROOT} "${VEMO_CROSS_SYSROOT}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEMO_CROSS_SYSROOT)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${VEMO_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VEMO_CROSS_TRIPLE}-g++)

# The cross C library and C++ runtime come with the compiler, in /usr/TRIPLE; the
# project's other libraries and their headers come from the sysroot.
set(CMAKE_FIND_ROOT_PATH ${VEMO_CROSS_SYSROOT} /usr/${VEMO_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(_vemo_cross_lib_dirs
  /usr/${VEMO_CROSS_TRIPLE}/lib
  ${VEMO_CROSS_SYSROOT}/usr/lib/${VEMO_CROSS_MULTIARCH}
  ${VEMO_CROSS_SYSROOT}/lib/${VEMO_CROSS_MULTIARCH}
  ${VEMO_CROSS_SYSROOT}/lib)
list(JOIN _vemo_cross_lib_dirs ":" _vemo_cross_path)
# The search path is written as DT_RPATH, which, unlike DT_RUNPATH, also serves the
# libraries' own dependencies (ICU's data library).
set(CMAKE_C_FLAGS_INIT "-isystem ${VEMO_CROSS_SYSROOT}/usr/include")
set(CMAKE_CXX_FLAGS_INIT "-isystem ${VEMO_CROSS_SYSROOT}/usr/include")
set(_vemo_cross_link
  "-Wl,--dynamic-linker=/usr/${VEMO_CROSS_TRIPLE}/lib/${VEMO_CROSS_LOADER}"
  "-Wl,--disable-new-dtags -Wl,-rpath,${_vemo_cross_path} -Wl,-rpath-link,${_vemo_cross_path}")
list(JOIN _vemo_cross_link " " _vemo_cross_link)
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_vemo_cross_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_vemo_cross_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_vemo_cross_link}")
