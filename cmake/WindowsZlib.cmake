# SPDX-License-Identifier: Apache-2.0
# zlib for the Windows DLL, as a static library kestrin_zlib built from the
# zlib folder of the binutils source tarball (Debian package binutils-source).
set(KESTRIN_ZLIB_ARCHIVE "" CACHE FILEPATH "Source tarball holding a zlib/ folder (default: Debian's binutils-source)")
if(NOT KESTRIN_ZLIB_ARCHIVE)
  file(GLOB KESTRIN_ZLIB_ARCHIVE /usr/src/binutils/binutils-*.tar.xz)
endif()
if(NOT KESTRIN_ZLIB_ARCHIVE)
  message(FATAL_ERROR "zlib sources not found: apt-get install binutils-source")
endif()
list(GET KESTRIN_ZLIB_ARCHIVE 0 KESTRIN_ZLIB_ARCHIVE)

set(KESTRIN_ZLIB_FILES adler32.c crc32.c inffast.c inflate.c inftrees.c uncompr.c zutil.c)
set(zlib_headers zlib.h zconf.h zutil.h gzguts.h crc32.h inffast.h inffixed.h inflate.h inftrees.h)
set(zlib_dir ${CMAKE_BINARY_DIR}/zlib)
if(NOT EXISTS ${zlib_dir}/gzguts.h)
  message(STATUS "Extracting zlib from ${KESTRIN_ZLIB_ARCHIVE}")
  # tar, not file(ARCHIVE_EXTRACT): the tarball holds hard links.
  set(zlib_patterns ${KESTRIN_ZLIB_FILES} ${zlib_headers})
  list(TRANSFORM zlib_patterns PREPEND "*/zlib/")
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/zlib-extract)
  execute_process(COMMAND tar -xJf ${KESTRIN_ZLIB_ARCHIVE} --wildcards ${zlib_patterns}
                  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/zlib-extract RESULT_VARIABLE zlib_tar)
  if(NOT zlib_tar EQUAL 0)
    message(FATAL_ERROR "could not extract zlib from ${KESTRIN_ZLIB_ARCHIVE}")
  endif()
  file(GLOB zlib_extracted ${CMAKE_BINARY_DIR}/zlib-extract/*/zlib)
  file(COPY ${zlib_extracted}/ DESTINATION ${zlib_dir})
  file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/zlib-extract)
endif()

list(TRANSFORM KESTRIN_ZLIB_FILES PREPEND ${zlib_dir}/)
add_library(kestrin_zlib STATIC ${KESTRIN_ZLIB_FILES})
target_include_directories(kestrin_zlib SYSTEM PUBLIC ${zlib_dir})
# zlib's own code is not held to the project's warnings.
target_compile_options(kestrin_zlib PRIVATE -w)
