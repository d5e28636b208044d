# SPDX-License-Identifier: Apache-2.0
# The Windows package as a developer gets it: makes the zip with cpack,
# checks its name and what it holds, unpacks it into a temporary folder,
# builds the host of tests/install/host against it with find_package(Kestrin)
# (the same clang target, through the build's toolchain file), puts
# kestrin.dll beside the host as a Windows program needs it, and runs the
# host under Wine on the sample. Run by CTest as WindowsPackage with
#   -DBUILD_DIR= -DSOURCE_DIR= -DWORK_DIR= -DCPACK= -DTOOLCHAIN= -DBITS=
#   -DVERSION= -DHOST_FLAGS= -DHOST_LINK= -DWINE_RUN= -DWINE_PREFIX=
# HOST_FLAGS: the host's compiler flags; HOST_LINK: what the host links in
# place of a C runtime (the start-up code and runtime pieces of the test
# programs), separated by "|".
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/../support/ScriptCommands.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/unpacked)

run(${CPACK} -G ZIP -B ${WORK_DIR} --config ${BUILD_DIR}/CPackConfig.cmake)
set(name kestrin-${VERSION}-win${BITS})
if(NOT EXISTS ${WORK_DIR}/${name}.zip)
  file(GLOB made ${WORK_DIR}/*.zip)
  message(FATAL_ERROR "no ${name}.zip; cpack made: ${made}")
endif()

run(${CMAKE_COMMAND} -E chdir ${WORK_DIR}/unpacked ${CMAKE_COMMAND} -E tar xf ${WORK_DIR}/${name}.zip)
set(root ${WORK_DIR}/unpacked/${name})
set(expected bin/kestrin.dll bin/kestrin.pdb lib/kestrin.lib include/kestrin/kestrin.h
             lib/cmake/Kestrin/KestrinConfig.cmake lib/cmake/Kestrin/KestrinConfigVersion.cmake
             lib/cmake/Kestrin/KestrinTargets.cmake README.md)
if(EXISTS ${SOURCE_DIR}/LICENSE)
  list(APPEND expected LICENSE)
endif()
foreach(file ${expected})
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "${name}.zip holds no ${file}")
  endif()
endforeach()
# The DLL is the build's, with its debug symbols.
foreach(file kestrin.dll kestrin.pdb)
  file(SHA256 ${BUILD_DIR}/${file} built)
  file(SHA256 ${root}/bin/${file} packed)
  if(NOT built STREQUAL packed)
    message(FATAL_ERROR "bin/${file} in ${name}.zip is not the build's ${file}")
  endif()
endforeach()

# The host, as an MSVC project would build it: find_package(Kestrin) and
# target_link_libraries(host PRIVATE Kestrin::kestrin).
string(REPLACE "|" " " host_link "${HOST_LINK}")
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/host -B ${WORK_DIR}/host
    -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_PREFIX_PATH=${root} -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS=${HOST_FLAGS}" "-DCMAKE_CXX_STANDARD_LIBRARIES=${host_link}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/host)
file(COPY ${root}/bin/kestrin.dll DESTINATION ${WORK_DIR}/host)
run(sh ${WINE_RUN} ${WINE_PREFIX} ${WORK_DIR}/host/host.exe ${SOURCE_DIR}/samples/hello.pdf)
expect("result 0 pages 1" "the host built against ${name}.zip")
expect("font F1 Helvetica" "the host built against ${name}.zip")
message(STATUS "${name}.zip: ${expected}; the host built against it prints:\n${output}")
