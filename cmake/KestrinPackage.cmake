# SPDX-License-Identifier: Apache-2.0
# Installing and packaging: "cmake --install" puts the library, the public
# header, kestrin-info and its man page (tools/CMakeLists.txt) under the
# prefix, with a CMake package and a pkg-config file for hosts:
#
#   find_package(Kestrin REQUIRED)
#   target_link_libraries(host PRIVATE Kestrin::kestrin)
#
#   c++ host.cpp $(pkg-config --cflags --libs kestrin)
#
# Each file belongs to one install component, the unit of the packages:
#   runtime      the shared library (libkestrin.so.0 and its versioned file)
#   development  the header, the libkestrin.so link, the CMake package, kestrin.pc
#   tools        kestrin-info and its man page
# cmake/KestrinDebian.cmake makes a Debian package of each on Linux.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The header folder as hosts see it: the source tree's in the build, the
# installed one after installing.
set_property(TARGET kestrin PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set_target_properties(kestrin PROPERTIES EXPORT_NAME kestrin)

install(TARGETS kestrin EXPORT KestrinTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(FILES ${PROJECT_SOURCE_DIR}/include/kestrin/kestrin.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kestrin
  COMPONENT development)

# A host may ask for any version of the same major version: the SONAME's
# number, which changes with the ABI (CMakeLists.txt, KESTRIN_SOVERSION).
set(KESTRIN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Kestrin)
include(${CMAKE_CURRENT_LIST_DIR}/KestrinCMakeConfig.cmake)

# kestrin.pc names the prefix that it is installed under ("cmake --install
# --prefix" included), written when it is installed, so that its paths are
# plain absolute ones: prefix=/usr, libdir=${prefix}/lib/x86_64-linux-gnu.
install(CODE "
  set(KESTRIN_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(PROJECT_VERSION ${PROJECT_VERSION})
  set(CMAKE_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR})
  set(CMAKE_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/kestrin.pc.in ${PROJECT_BINARY_DIR}/pc/kestrin.pc @ONLY)
  " COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/pc/kestrin.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  include(${CMAKE_CURRENT_LIST_DIR}/KestrinDebian.cmake)
endif()

# The install test: installs into a temporary prefix, then builds a tiny host
# against the installed tree with find_package and with pkg-config, and runs
# both and the installed kestrin-info on the sample; DebianPackages
# (tests/install/DebianTest.cmake) makes and checks the Debian packages.
if(KESTRIN_TESTS)
  # A host of a sanitizer build needs the sanitizer runtime first.
  set(KESTRIN_HOST_FLAGS "")
  if(KESTRIN_SANITIZE OR KESTRIN_FUZZ)
    set(KESTRIN_HOST_FLAGS "-fsanitize=address,undefined")
  endif()
  add_test(NAME InstallTree COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${PROJECT_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DWORK_DIR=${PROJECT_BINARY_DIR}/install-test -DHOST_FLAGS=${KESTRIN_HOST_FLAGS}
    -DCXX=${CMAKE_CXX_COMPILER} -DPKG_CONFIG=${KESTRIN_PKG_CONFIG}
    -P ${PROJECT_SOURCE_DIR}/tests/install/InstallTest.cmake)
  set_tests_properties(InstallTree PROPERTIES TIMEOUT 300)
  # The packages do not depend on the sanitizers: made once, by the plain build.
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT KESTRIN_SANITIZE AND NOT KESTRIN_FUZZ)
    add_test(NAME DebianPackages COMMAND ${CMAKE_COMMAND}
      -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK_DIR=${PROJECT_BINARY_DIR}/debian-test
      -DCXX=${CMAKE_CXX_COMPILER} -DCPACK=${CMAKE_CPACK_COMMAND} -DJOBS=4
      -P ${PROJECT_SOURCE_DIR}/tests/install/DebianTest.cmake)
    # Its own build of the library and kestrin-info takes a minute or two.
    set_tests_properties(DebianPackages PROPERTIES TIMEOUT 900 SKIP_REGULAR_EXPRESSION "Skipped:")
  endif()
endif()
