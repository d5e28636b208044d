# SPDX-License-Identifier: Apache-2.0
# What the Linux build needs, checked when it is configured: each missing
# piece stops the configuration with the Debian package that brings it, so
# that nothing is found missing halfway through the build.
#
#   the library and kestrin-info:  zlib1g-dev nlohmann-json3-dev libfast-float-dev
#   the tests (KESTRIN_TESTS):     libgtest-dev pkg-config
#   tests that skip without:       qpdf, lintian, the locale de_DE.UTF-8 (locales)

function(kestrin_missing what package)
  message(FATAL_ERROR "${what} not found. On Debian: apt-get install ${package} (the commands at the top of "
                      "README.md install everything the build and the tests need).")
endfunction()

# find_package(NAME ARGS...) that names the Debian package when NAME is missing.
macro(kestrin_find_package name package)
  find_package(${name} ${ARGN} QUIET)
  if(NOT ${name}_FOUND)
    string(JOIN " " what ${name} ${ARGN})
    kestrin_missing("${what}" ${package})
  endif()
endmacro()

kestrin_find_package(ZLIB zlib1g-dev)
kestrin_find_package(nlohmann_json nlohmann-json3-dev 3.2)

# fast_float is a header-only library; Debian installs no CMake package for it.
find_path(KESTRIN_FAST_FLOAT_INCLUDE fast_float/fast_float.h)
if(NOT KESTRIN_FAST_FLOAT_INCLUDE)
  kestrin_missing("fast_float/fast_float.h" libfast-float-dev)
endif()

if(KESTRIN_TESTS)
  kestrin_find_package(GTest libgtest-dev)
  # The install test builds a host through kestrin.pc.
  find_program(KESTRIN_PKG_CONFIG NAMES pkg-config pkgconf)
  if(NOT KESTRIN_PKG_CONFIG)
    kestrin_missing("pkg-config" pkg-config)
  endif()
  # Tests that skip themselves without these say so when they run; said here
  # too, so that a skip is no surprise.
  foreach(tool qpdf lintian dpkg-deb)
    find_program(KESTRIN_HAVE_${tool} ${tool})
    if(NOT KESTRIN_HAVE_${tool})
      message(STATUS "${tool} not found: the tests that use it will be skipped")
    endif()
  endforeach()
  execute_process(COMMAND locale -a OUTPUT_VARIABLE KESTRIN_LOCALES ERROR_QUIET)
  if(NOT KESTRIN_LOCALES MATCHES "de_DE\\.(utf8|UTF-8)")
    message(STATUS "Locale de_DE.UTF-8 not installed: NumbersIgnoreTheLocale will be skipped "
                   "(apt-get install locales; localedef -i de_DE -f UTF-8 de_DE.UTF-8)")
  endif()
endif()
