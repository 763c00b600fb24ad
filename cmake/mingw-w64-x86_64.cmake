# Cross-compiles tolka.exe for 64-bit Windows with Debian's MinGW-w64 (the
# POSIX-threads variant, which has std::thread and std::mutex). Everything is
# linked statically, so the program needs no DLL besides the system's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOLKA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOLKA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOLKA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TOLKA_MINGW_PREFIX}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Headers and libraries of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TOLKA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run under wine on the build machine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
