# Nothing of the folders a build happens in may reach what it makes: file
# names that end up in the programs (__FILE__, debug information) are written
# relative to the source tree, so two checkouts of one commit, built in any
# two folders, give the same bytes.
if(NOT MSVC)
  # The build folder may lie inside the source tree; the compiler tries the
  # later mapping first, so it is named last.
  add_compile_options(
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
endif()
