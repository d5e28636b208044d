# Installs the build into a temporary prefix and builds the host in
# tests/install/host against it twice: with find_package(Kestrin) and with
# pkg-config. Runs both hosts and the installed kestrin-info on the sample,
# then, where cpack and dpkg-deb exist, makes the Debian package and checks
# what it holds. Run by CTest as InstallTree with
#   -DBUILD_DIR= -DSOURCE_DIR= -DWORK_DIR= -DHOST_FLAGS= -DCXX= -DCPACK=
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
                  ${prefix}/share/man/man1/kestrin-info.1 "${config}" "${pc}")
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

# pkg-config.
find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
get_filename_component(pc_dir "${pc}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run(${PKG_CONFIG} --cflags --libs kestrin)
separate_arguments(flags UNIX_COMMAND "${output} ${HOST_FLAGS}")
get_filename_component(lib_dir "${pc_dir}" DIRECTORY)
run(${CXX} -std=c++17 ${SOURCE_DIR}/tests/install/host/host.cpp -o ${WORK_DIR}/host-pc ${flags}
    -Wl,-rpath,${lib_dir})
run(${WORK_DIR}/host-pc ${sample})
expect("font F1 Helvetica" "host built with pkg-config")

# The Debian package.
find_program(DPKG_DEB dpkg-deb)
if(CPACK AND DPKG_DEB)
  run(${CPACK} -G DEB -B ${WORK_DIR}/deb --config ${BUILD_DIR}/CPackConfig.cmake)
  file(GLOB deb ${WORK_DIR}/deb/*.deb)
  run(${DPKG_DEB} --contents ${deb})
  foreach(path ./usr/bin/kestrin-info ./usr/include/kestrin/kestrin.h share/man/man1/kestrin-info.1
               libkestrin.so.0 cmake/Kestrin/KestrinConfig.cmake pkgconfig/kestrin.pc)
    expect("${path}" "Debian package")
  endforeach()
else()
  message(STATUS "cpack or dpkg-deb absent: no Debian package made")
endif()
