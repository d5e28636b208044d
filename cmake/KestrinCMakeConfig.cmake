# SPDX-License-Identifier: Apache-2.0
# The CMake package of an installed Kestrin under KESTRIN_CMAKE_DIR:
# KestrinTargets.cmake (the imported target Kestrin::kestrin, from the
# export set KestrinTargets), KestrinConfig.cmake and its version file.
# Included by the Linux and the Windows install rules.
include(CMakePackageConfigHelpers)
install(EXPORT KestrinTargets NAMESPACE Kestrin:: FILE KestrinTargets.cmake DESTINATION ${KESTRIN_CMAKE_DIR}
  COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KestrinConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KestrinConfig.cmake INSTALL_DESTINATION ${KESTRIN_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KestrinConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KestrinConfig.cmake ${PROJECT_BINARY_DIR}/KestrinConfigVersion.cmake
  DESTINATION ${KESTRIN_CMAKE_DIR} COMPONENT development)
