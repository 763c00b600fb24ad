# GoogleTest built from Debian's source package with the project's own
# compiler, for builds where the installed libraries do not fit (a cross
# build for Windows). Gives the same GTest:: targets as find_package.
set(TOLKA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest package)")
if(NOT EXISTS ${TOLKA_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${TOLKA_GOOGLETEST_SOURCE}; install Debian's googletest package")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TOLKA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# The source tree names its targets GTest::gtest and GTest::gtest_main itself.
