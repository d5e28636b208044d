# Installing and packaging: "cmake --install" puts the library, the public
# header, kestrin-info and its man page (tools/CMakeLists.txt) under the
# prefix, with a CMake package and a pkg-config file for hosts:
#
#   find_package(Kestrin REQUIRED)
#   target_link_libraries(host PRIVATE Kestrin::kestrin)
#
#   c++ host.cpp $(pkg-config --cflags --libs kestrin)
#
# "cpack -G DEB" in the build folder makes a Debian package of the same.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The header folder as hosts see it: the source tree's in the build, the
# installed one after installing.
set_property(TARGET kestrin PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set_target_properties(kestrin PROPERTIES EXPORT_NAME kestrin)

install(TARGETS kestrin EXPORT KestrinTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/kestrin/kestrin.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kestrin)

set(KESTRIN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Kestrin)
include(${CMAKE_CURRENT_LIST_DIR}/KestrinCMakeConfig.cmake)

# kestrin.pc names the prefix relative to itself, so it holds wherever the
# tree is installed ("cmake --install --prefix" included).
file(RELATIVE_PATH KESTRIN_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" KESTRIN_PC_TO_PREFIX "${KESTRIN_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/kestrin.pc.in ${PROJECT_BINARY_DIR}/kestrin.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kestrin.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The Debian package.
set(CPACK_PACKAGE_NAME kestrin)
set(CPACK_PACKAGE_VENDOR "The Kestrin developers")
set(CPACK_PACKAGE_CONTACT "The Kestrin developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Read-only PDF library, with its header and the kestrin-info tool")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies from the binaries where dpkg-shlibdeps exists, else the
# libraries they link.
find_program(KESTRIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KESTRIN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, zlib1g")
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

# The install test: installs into a temporary prefix, then builds a tiny host
# against the installed tree with find_package and with pkg-config, and runs
# both and the installed kestrin-info on the sample; and makes the Debian
# package where cpack and dpkg-deb exist.
if(KESTRIN_TESTS)
  # A host of a sanitizer build needs the sanitizer runtime first.
  set(KESTRIN_HOST_FLAGS "")
  if(KESTRIN_SANITIZE OR KESTRIN_FUZZ)
    set(KESTRIN_HOST_FLAGS "-fsanitize=address,undefined")
  endif()
  add_test(NAME InstallTree COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${PROJECT_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DWORK_DIR=${PROJECT_BINARY_DIR}/install-test -DHOST_FLAGS=${KESTRIN_HOST_FLAGS}
    -DCXX=${CMAKE_CXX_COMPILER} -DCPACK=${CMAKE_CPACK_COMMAND}
    -P ${PROJECT_SOURCE_DIR}/tests/install/InstallTest.cmake)
  set_tests_properties(InstallTree PROPERTIES TIMEOUT 300)
endif()
