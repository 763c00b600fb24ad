# Where `cmake --install` puts the programs, their manual pages and the
# sample, and the package CPack builds from that: a .deb on Linux (and other
# POSIX hosts with dpkg), a .zip with plain-text manuals on Windows.
include(GNUInstallDirs)

# A placeholder until a publisher names a real address, e.g.
# cmake --preset app -DTOLKA_PACKAGE_MAINTAINER="Jane Sysop <jane@example.org>".
set(TOLKA_PACKAGE_MAINTAINER "tolka maintainers <tolka@localhost>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")

set(tolka_manual_pages tolka tolka-show)

if(WIN32)
  install(TARGETS tolka tolka-show RUNTIME DESTINATION .)
  # Texts for Notepad: Windows line ends, written again whenever the source
  # changes.
  function(tolka_windows_text source name)
    file(READ ${source} text)
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${PROJECT_BINARY_DIR}/windows_text/${name} "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    install(FILES ${PROJECT_BINARY_DIR}/windows_text/${name} DESTINATION .)
  endfunction()
  # The manuals as plain text, from the rendered pages kept beside the
  # sources (scripts/make-manual-text); a read-me for the Windows sysop in
  # place of the README, which is written for a Linux machine; the licence.
  foreach(page IN LISTS tolka_manual_pages)
    tolka_windows_text(${PROJECT_SOURCE_DIR}/man/${page}.txt ${page}.txt)
  endforeach()
  tolka_windows_text(${PROJECT_SOURCE_DIR}/packaging/README.TXT README.TXT)
  # The one list of the differences from the MS-DOS design, which the
  # manual's NOTES point to.
  tolka_windows_text(${PROJECT_SOURCE_DIR}/DIFFERENCES.md DIFFERENCES.TXT)
  tolka_windows_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.TXT)
  install(FILES examples/DBRIDGE.ADF DESTINATION examples)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tolka-${PROJECT_VERSION}-windows)
else()
  install(TARGETS tolka tolka-show RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Manual pages, the README and the changelog are installed compressed, as
  # Debian keeps them (gzip -9n: no name or time stamp, the same bytes on
  # every build). Without gzip they go as they are.
  find_program(TOLKA_GZIP gzip)
  function(tolka_compressed source built out_variable)
    if(TOLKA_GZIP)
      add_custom_command(OUTPUT ${built}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${built}
        COMMAND ${TOLKA_GZIP} -9 -n -f ${built}
        DEPENDS ${source} VERBATIM)
      set(${out_variable} ${built}.gz PARENT_SCOPE)
    else()
      set(${out_variable} ${source} PARENT_SCOPE)
    endif()
  endfunction()

  set(manual_files)
  foreach(page IN LISTS tolka_manual_pages)
    tolka_compressed(${PROJECT_SOURCE_DIR}/man/${page}.1 ${PROJECT_BINARY_DIR}/man/${page}.1 file)
    list(APPEND manual_files ${file})
  endforeach()
  # The package's changelog in Debian's format, its entry closed by the
  # maintainer's name.
  configure_file(packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog.configured @ONLY)
  tolka_compressed(${PROJECT_BINARY_DIR}/packaging/changelog.configured
    ${PROJECT_BINARY_DIR}/packaging/changelog changelog_file)
  tolka_compressed(${PROJECT_SOURCE_DIR}/README.md ${PROJECT_BINARY_DIR}/packaging/README.md
    readme_file)
  # The README links the differences from the MS-DOS design; they go beside it.
  tolka_compressed(${PROJECT_SOURCE_DIR}/DIFFERENCES.md ${PROJECT_BINARY_DIR}/packaging/DIFFERENCES.md
    differences_file)
  add_custom_target(compressed_documents ALL
    DEPENDS ${manual_files} ${changelog_file} ${readme_file} ${differences_file})
  install(FILES ${manual_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${readme_file} ${differences_file} ${changelog_file} packaging/copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES examples/DBRIDGE.ADF DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

  # The nightly job: the program, its manual page, its settings and its cron
  # entry, both conffiles that stay as the sysop filled them in. Cron finds
  # the job in /usr/local/sbin too, so a plain `cmake --install` works alike.
  install(PROGRAMS packaging/tolka-nightly DESTINATION ${CMAKE_INSTALL_SBINDIR})
  tolka_compressed(${PROJECT_SOURCE_DIR}/man/tolka-nightly.8 ${PROJECT_BINARY_DIR}/man/tolka-nightly.8
    nightly_manual)
  add_custom_target(compressed_nightly_manual ALL DEPENDS ${nightly_manual})
  install(FILES ${nightly_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
  install(FILES packaging/tolka.default DESTINATION /etc/default RENAME tolka)
  install(FILES packaging/tolka.cron.d DESTINATION /etc/cron.d RENAME tolka)
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME tolka)

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/conffiles)
  # The job reads the preview's JSON with jq; it mails through a mail
  # command and a mail system, and cron starts it.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
      "cron | cron-daemon, bsd-mailx | mailutils, default-mta | mail-transport-agent")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # Installed-Size from the files alone, so that the package is the same on
  # any file system.
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_installed_size.cmake)
  # A cross build (cmake/linux-*.cmake) packs for its target: the package's
  # Architecture, and dpkg-shlibdeps reading the target's libraries (Debian
  # multiarch: the target's libc6 and libstdc++6 installed beside the build
  # machine's own).
  if(TOLKA_DEBIAN_ARCHITECTURE)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TOLKA_DEBIAN_ARCHITECTURE})
    set(CPACK_TOLKA_DEBIAN_HOST_ARCH ${TOLKA_DEBIAN_ARCHITECTURE})
  endif()
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOLKA_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The libraries the programs link against, as dpkg-shlibdeps finds them
  # (CPack needs `file` beside it to pick the programs out); without them, the
  # ones a g++ build on Debian needs.
  find_program(TOLKA_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(TOLKA_FILE_UTILITY file)
  if(TOLKA_DPKG_SHLIBDEPS AND TOLKA_FILE_UTILITY)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "jq")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, jq")
  endif()
endif()

set(CPACK_PACKAGE_NAME tolka)
set(CPACK_PACKAGE_VENDOR "the tolka authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "copies echomail area definitions into a BBS message base area file")
# CPack puts the summary in front of this as the description's first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "tolka reads the echomail area definitions of a FidoNet mailer (DBRIDGE.ADF)
and writes one message base area record for every area that is not passthru
into the message base area file of the BBS (MBASES.DAT), in place.
tolka-show prints either file as a table, to check what was read or written.")
set(CPACK_STRIP_FILES ON)
set(CPACK_TOLKA_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_source_date.cmake)
include(CPack)
