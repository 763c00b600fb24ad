# Cross-builds tolka for Debian's s390x (IBM Z, big-endian) with
# g++-s390x-linux-gnu: a check that the records are encoded byte by byte on
# a host whose own byte order is the other one. No package is made for it.
set(TOLKA_CROSS_TRIPLET s390x-linux-gnu)
set(TOLKA_DEBIAN_ARCHITECTURE s390x)
set(CMAKE_SYSTEM_PROCESSOR s390x)
# The target's programs run under qemu-user.
set(TOLKA_CROSS_EMULATOR qemu-s390x-static)
set(TOLKA_CROSS_LOADER ld64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
