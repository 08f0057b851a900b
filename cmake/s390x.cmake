# Cross build for s390x, Debian's 64-bit big-endian port: it stands for the
# appliance's byte order (see cross_linux_gnu.cmake and scripts/test --target).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(VEMO_CROSS_TRIPLE s390x-linux-gnu)
set(VEMO_CROSS_MULTIARCH s390x-linux-gnu)
set(VEMO_CROSS_LOADER ld64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/cross_linux_gnu.cmake)
