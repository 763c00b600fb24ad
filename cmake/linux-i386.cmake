# Cross-builds tolka for Debian's i386 (32-bit PC) with g++-i686-linux-gnu.
set(TOLKA_CROSS_TRIPLET i686-linux-gnu)
set(TOLKA_DEBIAN_ARCHITECTURE i386)
set(CMAKE_SYSTEM_PROCESSOR i686)
# An x86-64 kernel runs 32-bit x86 programs itself (qemu-i386 hangs on fork).
set(TOLKA_CROSS_EMULATOR "")
set(TOLKA_CROSS_LOADER ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
