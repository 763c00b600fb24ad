# Cross-builds tolka for Debian's armhf (32-bit ARMv7 with hardware floating
# point: a Raspberry Pi 2 or later running a 32-bit system) with
# g++-arm-linux-gnueabihf, whose default target is Debian's baseline (ARMv7-A,
# Thumb-2, VFPv3-D16).
set(TOLKA_CROSS_TRIPLET arm-linux-gnueabihf)
set(TOLKA_DEBIAN_ARCHITECTURE armhf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
# The target's programs run under qemu-user, which finds the target's loader
# and libraries in the cross compiler's sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static -L /usr/${TOLKA_CROSS_TRIPLET})
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
