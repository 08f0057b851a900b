# Cross build for i386, Debian's 32-bit little-endian port: it stands for the
# appliance's word size (see cross_linux_gnu.cmake and scripts/test --target).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VEMO_CROSS_TRIPLE i686-linux-gnu)
set(VEMO_CROSS_MULTIARCH i386-linux-gnu)
set(VEMO_CROSS_LOADER ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/cross_linux_gnu.cmake)
