# Cross-builds tolka for Debian's arm64 (64-bit ARM: a Raspberry Pi 3 or later
# running a 64-bit system) with g++-aarch64-linux-gnu.
set(TOLKA_CROSS_TRIPLET aarch64-linux-gnu)
set(TOLKA_DEBIAN_ARCHITECTURE arm64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
# The target's programs run under qemu-user.
set(TOLKA_CROSS_EMULATOR qemu-aarch64-static)
set(TOLKA_CROSS_LOADER ld-linux-aarch64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
