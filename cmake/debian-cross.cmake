# What every cross build for a Debian architecture shares, included by the
# toolchain files cmake/linux-*.cmake after they have named the target:
#   TOLKA_CROSS_TRIPLET        the GNU triplet of Debian's cross compiler
#   TOLKA_DEBIAN_ARCHITECTURE  the package architecture (arm64, armhf, ...)
#   CMAKE_SYSTEM_PROCESSOR, CMAKE_CROSSCOMPILING_EMULATOR
# The compilers are Debian's g++-TRIPLET packages; headers and libraries come
# from their sysroot /usr/TRIPLET, programs from the build machine. The
# emulator runs the target's programs (CTest, test discovery, and the tests'
# own starts of tolka and tolka-show), so no binfmt registration is needed.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${TOLKA_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TOLKA_CROSS_TRIPLET}-g++)

set(TOLKA_CROSS_SYSROOT /usr/${TOLKA_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${TOLKA_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
