# The hardening Debian builds its packages with, for the builds that are
# shipped (the release and app presets turn TOLKA_HARDEN on): fortified libc
# calls, stack protector, read-only relocations bound at start, and a
# position-independent executable. Only for ELF hosts; the sanitizer and fuzz
# builds bring their own instrumentation and stay without it.
option(TOLKA_HARDEN "Build with Debian's hardening flags (ELF hosts, optimised builds)" OFF)

if(TOLKA_HARDEN AND CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND NOT TOLKA_SANITIZE
   AND NOT TOLKA_FUZZ)
  # _FORTIFY_SOURCE only works with optimisation, and a compiler that sets a
  # level of its own would otherwise warn that it is redefined.
  add_compile_options(
    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
    -fstack-protector-strong)
  add_link_options(-Wl,-z,relro,-z,now)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
