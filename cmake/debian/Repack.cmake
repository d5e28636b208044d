# SPDX-License-Identifier: Apache-2.0
# Run by CPack after it has made the Debian packages (CPACK_POST_BUILD_SCRIPTS).
# CPack gives a library package maintainer scripts that call ldconfig; the
# package has dpkg's ldconfig trigger instead (cmake/debian/triggers), so
# the scripts are taken out again and the package rebuilt with dpkg-deb.
find_program(DPKG_DEB dpkg-deb)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "/libkestrin[0-9]+_[^/]*\\.deb$")
    continue()
  endif()
  if(NOT DPKG_DEB)
    message(WARNING "dpkg-deb not found: ${package} keeps the ldconfig calls of its maintainer scripts")
    continue()
  endif()
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/repack)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${DPKG_DEB} -R ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -b ${tree} ${package} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
