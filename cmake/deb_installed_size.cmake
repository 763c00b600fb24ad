# Run by cpack after it has made the .deb (CPACK_POST_BUILD_SCRIPTS): sets
# the control file's Installed-Size from the package's files alone, as
# dpkg-gencontrol estimates it (each file's size rounded up to a KiB, 1 KiB
# for each folder and link), and packs the package again with dpkg-deb.
# CPack adds up what the staging folders measure on the disk they were built
# on, which differs between file systems (ext4, tmpfs, overlay), so the same
# commit gave a different package on each; now it gives the same bytes.

# The size in KiB of the unpacked package in tree, its control folder left out.
function(tolka_installed_size tree out_variable)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
  set(kib 0)
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^DEBIAN(/|$)")
      continue()
    endif()
    if(IS_SYMLINK ${tree}/${entry} OR IS_DIRECTORY ${tree}/${entry})
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE ${tree}/${entry} bytes)
      math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
    endif()
  endforeach()
  set(${out_variable} ${kib} PARENT_SCOPE)
endfunction()

function(tolka_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed: ${errors}")
  endif()
endfunction()

# Without dpkg-deb (a host that is not Debian) the package stays as CPack
# made it.
find_program(TOLKA_DPKG_DEB dpkg-deb)
if(NOT TOLKA_DPKG_DEB)
  message(STATUS "dpkg-deb not found: Installed-Size as CPack measured it")
  return()
endif()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  tolka_run(${TOLKA_DPKG_DEB} --raw-extract ${package} ${tree})
  tolka_installed_size(${tree} kib)
  file(READ ${tree}/DEBIAN/control control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control
         "${control}")
  file(WRITE ${tree}/DEBIAN/control "${control}")
  # Every member keeps the time CPack gave the package's files (the last
  # commit's), the edited control file and the folders included.
  tolka_run(find ${tree} -exec touch -h -r ${tree}/usr/bin {} +)
  tolka_run(${TOLKA_DPKG_DEB} --root-owner-group -Zgzip --build ${tree} ${package})
  file(REMOVE_RECURSE ${tree})
endforeach()
