# Cross-builds tolka for Debian's armhf (32-bit ARMv7 with hardware floating
# point: a Raspberry Pi 2 or later running a 32-bit system) with
# g++-arm-linux-gnueabihf, whose default target is Debian's baseline (ARMv7-A,
# Thumb-2, VFPv3-D16).
set(TOLKA_CROSS_TRIPLET arm-linux-gnueabihf)
set(TOLKA_DEBIAN_ARCHITECTURE armhf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
# The target's programs run under qemu-user.
set(TOLKA_CROSS_EMULATOR qemu-arm-static)
set(TOLKA_CROSS_LOADER ld-linux-armhf.so.3)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
