# SPDX-License-Identifier: Apache-2.0
# Installs the build into a temporary prefix and builds the host in
# tests/install/host against it twice: with find_package(Kestrin) and with
# pkg-config. Runs both hosts and the installed kestrin-info on the sample.
# Run by CTest as InstallTree with
#   -DBUILD_DIR= -DSOURCE_DIR= -DWORK_DIR= -DHOST_FLAGS= -DCXX= -DPKG_CONFIG=
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/../support/ScriptCommands.cmake)

set(prefix ${WORK_DIR}/prefix)
set(sample ${SOURCE_DIR}/samples/hello.pdf)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
file(GLOB_RECURSE config ${prefix}/*/KestrinConfig.cmake)
file(GLOB_RECURSE pc ${prefix}/*/kestrin.pc)
foreach(installed ${prefix}/include/kestrin/kestrin.h ${prefix}/bin/kestrin-info
                  ${prefix}/share/man/man1/kestrin-info.1.gz "${config}" "${pc}")
  if(NOT EXISTS "${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

# The installed tool finds the installed library.
run(${prefix}/bin/kestrin-info ${sample})
expect("SampleSans" "installed kestrin-info")

# find_package(Kestrin).
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/host -B ${WORK_DIR}/host-cmake
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${HOST_FLAGS}"
    -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/host-cmake)
run(${WORK_DIR}/host-cmake/host ${sample})
expect("result 0 pages 1" "host built with find_package")
expect("font F1 Helvetica" "host built with find_package")

# pkg-config: kestrin.pc names the prefix it was installed under.
get_filename_component(pc_dir "${pc}" DIRECTORY)
get_filename_component(lib_dir "${pc_dir}" DIRECTORY)
file(READ "${pc}" pc_text)
if(NOT pc_text MATCHES "\nprefix=${prefix}\n")
  message(FATAL_ERROR "kestrin.pc does not name the prefix ${prefix}:\n${pc_text}")
endif()
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run(${PKG_CONFIG} --cflags --libs kestrin)
expect("-I${prefix}/include" "pkg-config --cflags")
expect("-L${lib_dir} -lkestrin" "pkg-config --libs")
separate_arguments(flags UNIX_COMMAND "${output} ${HOST_FLAGS}")
run(${CXX} -std=c++17 ${SOURCE_DIR}/tests/install/host/host.cpp -o ${WORK_DIR}/host-pc ${flags})
# A host linked through pkg-config has no run path: the loader finds the
# library only in the folders it searches (after ldconfig, for a system
# prefix such as /usr/local), or through LD_LIBRARY_PATH.
execute_process(COMMAND ${WORK_DIR}/host-pc ${sample} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
if(status EQUAL 0 OR NOT err MATCHES "libkestrin\\.so\\.0")
  message(FATAL_ERROR "the host ran without the library on the loader's path (${status}): ${err}")
endif()
set(ENV{LD_LIBRARY_PATH} ${lib_dir})
run(${WORK_DIR}/host-pc ${sample})
expect("font F1 Helvetica" "host built with pkg-config")
