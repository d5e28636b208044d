# SPDX-License-Identifier: Apache-2.0
# The Debian packages as a distribution would take them: configures a build
# of its own with -DCMAKE_INSTALL_PREFIX=/usr, makes the three packages with
# CPack, checks what each holds, runs lintian on each, and builds and runs
# the host of tests/install/host against the unpacked packages. Run by CTest
# as DebianPackages with
#   -DSOURCE_DIR= -DWORK_DIR= -DCXX= -DCPACK= -DJOBS=
# Without dpkg-deb or lintian it prints "Skipped:" and ends, which CTest
# counts as skipped.
cmake_minimum_required(VERSION 3.19)

find_program(DPKG_DEB dpkg-deb)
find_program(LINTIAN lintian)
if(NOT DPKG_DEB OR NOT LINTIAN OR NOT CPACK)
  message("Skipped: the Debian package test needs dpkg-deb, lintian and cpack (apt-get install lintian)")
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../support/ScriptCommands.cmake)

# The tags lintian still reports (all informational), each with its reason
# in README.md ("Debian packages"). Anything else fails the test.
set(accepted hardening-no-fortify-functions no-symbols-control-file)

set(build ${WORK_DIR}/build)
set(root ${WORK_DIR}/root)
set(sample ${SOURCE_DIR}/samples/hello.pdf)
file(REMOVE_RECURSE ${root} ${WORK_DIR}/host)
file(GLOB old ${build}/*.deb)
if(old)
  file(REMOVE ${old})
endif()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_TYPE=Release
    -DKESTRIN_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_CXX_COMPILER=${CXX})
run(${CMAKE_COMMAND} --build ${build} -j${JOBS})
execute_process(COMMAND ${CPACK} -G DEB WORKING_DIRECTORY ${build} RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()

set(multiarch usr/lib/x86_64-linux-gnu)
file(GLOB runtime ${build}/libkestrin0_*.deb)
file(GLOB dev ${build}/libkestrin-dev_*.deb)
file(GLOB tools ${build}/kestrin-tools_*.deb)
if(NOT runtime OR NOT dev OR NOT tools)
  file(GLOB made ${build}/*.deb)
  message(FATAL_ERROR "expected libkestrin0, libkestrin-dev and kestrin-tools, made: ${made}")
endif()

# What each package holds, and nothing of the others.
foreach(package runtime dev tools)
  get_filename_component(name ${${package}} NAME_WE)
  string(REGEX REPLACE "_.*" "" name ${name})
  run(${DPKG_DEB} --contents ${${package}})
  expect_match("\\./usr/share/doc/${name}/copyright\n" "${name}")
  expect_match("\\./usr/share/doc/${name}/changelog\\.gz\n" "${name}")
  set(contents_${package} "${output}")
  run(${DPKG_DEB} -x ${${package}} ${root})
endforeach()
set(output "${contents_runtime}")
expect_match("\\./${multiarch}/libkestrin\\.so\\.0 -> libkestrin\\.so\\.0\\.[0-9.]+\n" "libkestrin0")
refuse("include/|\\.so ->|cmake/|pkgconfig|bin/" "libkestrin0")
set(output "${contents_dev}")
foreach(path usr/include/kestrin/kestrin\\.h ${multiarch}/libkestrin\\.so ${multiarch}/cmake/Kestrin/KestrinConfig\\.cmake
             ${multiarch}/pkgconfig/kestrin\\.pc)
  expect_match("\\./${path}" "libkestrin-dev")
endforeach()
refuse("libkestrin\\.so\\.0\\.|bin/" "libkestrin-dev")
set(output "${contents_tools}")
expect_match("\\./usr/bin/kestrin-info\n" "kestrin-tools")
expect_match("\\./usr/share/man/man1/kestrin-info\\.1\\.gz\n" "kestrin-tools")
refuse("lib/" "kestrin-tools")

# The control data: the shlibs file, the ldconfig trigger and no maintainer
# scripts; the dependencies between the three.
run(${DPKG_DEB} --info ${runtime} shlibs)
expect_match("^libkestrin 0 libkestrin0 \\(>= [0-9.]+\\)" "shlibs of libkestrin0")
run(${DPKG_DEB} --info ${runtime} triggers)
expect_match("activate-noawait ldconfig" "triggers of libkestrin0")
run(${DPKG_DEB} --info ${runtime})
refuse("postinst|postrm" "libkestrin0's control files")
run(${DPKG_DEB} --field ${dev} Depends)
expect_match("^libkestrin0 \\(= [0-9.]+\\)" "libkestrin-dev")
run(${DPKG_DEB} --field ${tools} Depends)
expect_match("libkestrin0 \\(>= [0-9.]+\\)" "kestrin-tools")

# Stripped binaries without a run path; kestrin.pc with the plain paths.
foreach(binary ${multiarch}/libkestrin.so.0 usr/bin/kestrin-info)
  run(readelf --sections --dynamic ${root}/${binary})
  refuse("\\.debug_|\\.symtab|RPATH|RUNPATH" ${binary})
endforeach()
file(READ ${root}/${multiarch}/pkgconfig/kestrin.pc output)
expect_match("\nprefix=/usr\nlibdir=\\\${prefix}/lib/x86_64-linux-gnu\nincludedir=\\\${prefix}/include\n" "kestrin.pc")

# lintian on each package.
foreach(package ${runtime} ${dev} ${tools})
  execute_process(COMMAND ${LINTIAN} --info --display-info ${package} OUTPUT_VARIABLE output ERROR_VARIABLE err)
  string(REGEX MATCHALL "(^|\n)[EWIPX]: [^\n]*" tags "${output}")
  foreach(line IN LISTS tags)
    string(REGEX REPLACE "^\n?[EWIPX]: [^:]+: ([^ ]+).*" "\\1" tag "${line}")
    if(NOT tag IN_LIST accepted)
      message(FATAL_ERROR "lintian on ${package}:\n${output}")
    endif()
  endforeach()
  message(STATUS "lintian ${package}: ${tags}")
endforeach()

# A host builds against the unpacked packages, and it and kestrin-info run
# with their library.
set(ENV{LD_LIBRARY_PATH} ${root}/${multiarch})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/host -B ${WORK_DIR}/host -DCMAKE_PREFIX_PATH=${root}/usr
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/host)
run(${WORK_DIR}/host/host ${sample})
expect("font F1 Helvetica" "host built against libkestrin-dev")
run(${root}/usr/bin/kestrin-info ${sample})
expect("SampleSans" "kestrin-info of kestrin-tools")
