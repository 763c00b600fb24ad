# shellcheck shell=bash
# The project's version as the top CMakeLists.txt declares it, the one
# source the programs, the packages and the stages take it from.
project_version() {
  sed -n 's/^project(tolka VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt
}
