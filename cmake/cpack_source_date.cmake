# Read by cpack before it packs. The time stamps inside the package are those
# of the last commit (SOURCE_DATE_EPOCH), not the time of the build, so two
# builds of one commit give the same package. A time already set in the
# environment wins; outside a git checkout the build time is used.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_program(TOLKA_GIT git)
  if(TOLKA_GIT)
    execute_process(COMMAND ${TOLKA_GIT} -C ${CPACK_TOLKA_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
      RESULT_VARIABLE git_status)
    if(git_status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
    endif()
  endif()
endif()

# dpkg-shlibdeps takes the target from the environment: the cross
# compiler's objdump, and the libraries of the target's architecture.
if(CPACK_TOLKA_DEBIAN_HOST_ARCH)
  set(ENV{DEB_HOST_ARCH} ${CPACK_TOLKA_DEBIAN_HOST_ARCH})
endif()
