# SPDX-License-Identifier: Apache-2.0
# The Windows package: "cpack -G ZIP" in a Windows build folder makes
# kestrin-VERSION-win32.zip (32-bit) or kestrin-VERSION-win64.zip (64-bit),
# whose folder kestrin-VERSION-win32 (or -win64) holds
#   bin/kestrin.dll, bin/kestrin.pdb   the DLL and its debug symbols
#   lib/kestrin.lib                    the import library
#   include/kestrin/kestrin.h          the header
#   lib/cmake/Kestrin/                 the CMake package: find_package(Kestrin)
#                                      gives the imported target Kestrin::kestrin
#   README.md, LICENSE
# "cmake --install" installs the same tree under a prefix.

set_property(TARGET kestrin PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:include>)
set_target_properties(kestrin PROPERTIES EXPORT_NAME kestrin)

install(TARGETS kestrin EXPORT KestrinTargets RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
install(FILES $<TARGET_PDB_FILE:kestrin> DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/include/kestrin/kestrin.h DESTINATION include/kestrin)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
endif()

# The version file also records the build's pointer size, so a 64-bit
# project does not take the 32-bit package, nor the reverse.
set(KESTRIN_CMAKE_DIR lib/cmake/Kestrin)
include(${CMAKE_CURRENT_LIST_DIR}/KestrinCMakeConfig.cmake)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kestrin)
set(CPACK_PACKAGE_VENDOR "The Kestrin developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Read-only PDF library: DLL, import library, header and debug symbols")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win${KESTRIN_WINDOWS_BITS})
include(CPack)
