# SPDX-License-Identifier: Apache-2.0
# Run by CPack after it has made the Debian packages (CPACK_POST_BUILD_SCRIPTS),
# to finish them as Debian's own tools would:
# - CPack gives a library package maintainer scripts that call ldconfig; the
#   package has dpkg's ldconfig trigger instead (cmake/debian/triggers), so
#   the scripts are taken out again;
# - CPack's strip leaves the compiler's version string (.comment) and .note,
#   which dh_strip removes.
# Each package with such a change is rebuilt with dpkg-deb, its md5sums anew.
find_program(DPKG_DEB dpkg-deb)
find_program(STRIP strip)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "/(libkestrin[0-9]+|kestrin-tools)_[^/]*\\.deb$")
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
  file(GLOB_RECURSE binaries ${tree}/usr/bin/* ${tree}/usr/lib/*/libkestrin.so.*.*)
  foreach(binary IN LISTS binaries)
    if(STRIP AND NOT IS_SYMLINK ${binary})
      execute_process(COMMAND ${STRIP} --remove-section=.comment --remove-section=.note ${binary}
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endforeach()
  # md5sums: one line a file, "HASH  PATH" with the path below the root.
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/usr/*)
  list(SORT files)
  set(sums "")
  foreach(path IN LISTS files)
    if(NOT IS_SYMLINK ${tree}/${path})
      file(MD5 ${tree}/${path} hash)
      string(APPEND sums "${hash}  ${path}\n")
    endif()
  endforeach()
  file(WRITE ${tree}/DEBIAN/md5sums "${sums}")
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -b ${tree} ${package} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
