# What every cross build for a Debian architecture shares, included by the
# toolchain files cmake/linux-*.cmake after they have named the target:
#   TOLKA_CROSS_TRIPLET        the GNU triplet of Debian's cross compiler
#   TOLKA_DEBIAN_ARCHITECTURE  the package architecture (arm64, armhf, ...)
#   TOLKA_CROSS_EMULATOR       qemu-user for the target, or empty
#   TOLKA_CROSS_LOADER         the name of the target's dynamic loader
#   CMAKE_SYSTEM_PROCESSOR
# The compilers are Debian's g++-TRIPLET packages; headers and libraries come
# from their sysroot /usr/TRIPLET, programs from the build machine.
#
# The target's programs (under CTest, test discovery, and the tests' own
# starts of tolka and tolka-show) are started through the sysroot's loader,
# under qemu-user where the machine cannot run them itself: no binfmt
# registration and no libraries of the target installed on the machine are
# needed. (qemu's -L would do the same, but it also shows the sysroot in
# place of the machine's own root folder to every program it runs.)
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${TOLKA_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TOLKA_CROSS_TRIPLET}-g++)

set(TOLKA_CROSS_SYSROOT /usr/${TOLKA_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${TOLKA_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${TOLKA_CROSS_EMULATOR}
  ${TOLKA_CROSS_SYSROOT}/lib/${TOLKA_CROSS_LOADER} --library-path ${TOLKA_CROSS_SYSROOT}/lib)
