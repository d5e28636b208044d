# SPDX-License-Identifier: Apache-2.0
# Debian packages, one for each install component, split as a distribution
# splits a library (Linux builds only; cmake/KestrinPackage.cmake includes
# this file):
#
#   libkestrin0     runtime      the shared library (with a shlibs file)
#   libkestrin-dev  development  header, libkestrin.so, CMake package, kestrin.pc
#   kestrin-tools   tools        kestrin-info and its man page
#
# Made from a build configured with -DCMAKE_INSTALL_PREFIX=/usr, so that
# GNUInstallDirs gives the multiarch library folder (lib/x86_64-linux-gnu)
# and kestrin-info needs no run path:
#
#   cmake -S . -B build-deb -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_TYPE=Release -DKESTRIN_TESTS=OFF
#   cmake --build build-deb -j"$(nproc)" && (cd build-deb && cpack -G DEB)
#
# The CTest test DebianPackages makes them so and checks each with lintian.

# Hardened as Debian builds its own binaries: relocations resolved at load
# time and then made read-only; in optimised builds the C library's checked
# forms of the string and memory functions (a compiler that defines
# _FORTIFY_SOURCE itself is overruled, not warned about).
foreach(target kestrin kestrin-info)
  target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
endforeach()
if(NOT KESTRIN_SANITIZE AND NOT KESTRIN_FUZZ)
  foreach(target kestrin_core kestrin_codecs kestrin_objects kestrin_document kestrin_page kestrin_frame
                 kestrin_host_tables kestrin kestrin-info)
    set_property(TARGET ${target} APPEND PROPERTY COMPILE_OPTIONS
      $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endforeach()
endif()

set(KESTRIN_DEB_RUNTIME libkestrin${KESTRIN_SOVERSION})
set(KESTRIN_DEB_DOCS ${PROJECT_BINARY_DIR}/debian-docs)

# Each package carries its copyright file and its changelog (Debian's form,
# gzipped) in /usr/share/doc/<package>/.
set(CPACK_PACKAGE_CONTACT "The Kestrin developers <dev@kestrin.invalid>")
string(TIMESTAMP KESTRIN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${KESTRIN_DEB_DOCS}/changelog @ONLY)
find_program(KESTRIN_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${KESTRIN_DEB_DOCS}/changelog.gz
  COMMAND ${KESTRIN_GZIP} -9nfk ${KESTRIN_DEB_DOCS}/changelog
  DEPENDS ${KESTRIN_DEB_DOCS}/changelog VERBATIM)
add_custom_target(kestrin-debian-docs ALL DEPENDS ${KESTRIN_DEB_DOCS}/changelog.gz)
# Installed only under /usr, the prefix of the packages.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(components runtime development tools)
  set(packages ${KESTRIN_DEB_RUNTIME} libkestrin-dev kestrin-tools)
  foreach(component package IN ZIP_LISTS components packages)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${KESTRIN_DEB_DOCS}/changelog.gz
      DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  endforeach()
endif()

set(CPACK_PACKAGE_NAME kestrin)
set(CPACK_PACKAGE_VENDOR "The Kestrin developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_COMPONENTS_ALL runtime development tools)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE kestrin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Dependencies on other packages from the binaries (dpkg-shlibdeps, in
# dpkg-dev); libkestrin0's shlibs file asks for its version or later.
# dpkg-shlibdeps cannot read that file from the build, so kestrin-info's
# dependency on it is given as the file would give it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${KESTRIN_DEB_RUNTIME})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The loader cache is updated by dpkg's ldconfig trigger, not by maintainer
# scripts (cmake/debian/Repack.cmake takes out the ones CPack writes).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/Repack.cmake)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "read-only PDF library
Kestrin reads PDF files for a host program: the page count, each page's
media and crop boxes, the encryption under the standard security handler,
and each page's fonts with their metrics and the text operators.

This package holds the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libkestrin-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${KESTRIN_DEB_RUNTIME} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "read-only PDF library (development files)
Kestrin reads PDF files for a host program: the page count, each page's
media and crop boxes, the encryption under the standard security handler,
and each page's fonts with their metrics and the text operators.

This package holds the header, the CMake package and the pkg-config file
that a host builds with.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME kestrin-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION text)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${KESTRIN_DEB_RUNTIME} (>= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "report what a PDF file holds (Kestrin's kestrin-info)
kestrin-info prints what the Kestrin library reads from PDF files: the
result of opening each file, its page count and encryption, and per page
the boxes, the fonts and the text operators, as text, tab-separated rows or
JSON Lines.")

# A package for another prefix would not be one Debian installs.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/KestrinCPackOptions.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "
if(CPACK_GENERATOR STREQUAL \"DEB\" AND NOT \"${CMAKE_INSTALL_PREFIX}\" STREQUAL \"/usr\")
  message(FATAL_ERROR \"Debian packages come from a build configured with -DCMAKE_INSTALL_PREFIX=/usr \"
                      \"(this one has ${CMAKE_INSTALL_PREFIX}): see cmake/KestrinDebian.cmake\")
endif()
")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
