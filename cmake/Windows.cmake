# SPDX-License-Identifier: Apache-2.0
# The Windows build, 32-bit (toolchain cmake/i686-windows-msvc.cmake) or
# 64-bit (cmake/x86_64-windows-msvc.cmake): the DLL kestrin.dll with its
# import library kestrin.lib, built from the same sources as the Linux
# library, and the Windows test programs, which CTest runs under Wine.
# Everything lands in the top of the build folder, so each program finds
# kestrin.dll beside it.
enable_language(C RC)
set(CMAKE_C_STANDARD 11)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# No default libraries of the platform: every import library is named.
set(CMAKE_C_STANDARD_LIBRARIES "")
set(CMAKE_CXX_STANDARD_LIBRARIES "")
add_link_options(-Wno-unused-command-line-argument)

add_compile_options(-Wall -Wextra -Wshadow)
if(KESTRIN_WERROR)
  add_compile_options(-Werror)
endif()

# Hardened as Microsoft's build rules make a DLL, in every image of the build
# (the DLL, zlib inside it, the test programs): stack cookies (/GS: functions
# with arrays or address-taken locals check __security_cookie on return) and
# Control Flow Guard (/guard:cf: indirect calls go through the guard's check,
# and the image lists its valid call targets); DYNAMIC_BASE, NX_COMPAT and,
# on x64, HIGH_ENTROPY_VA, named although lld-link sets them by default.
# windows/LoadConfig.c names the cookie and the guard's pointers and tables
# for the loader.
add_compile_options(-fstack-protector-strong "SHELL:-Xclang -cfguard")
# CodeView debug information in every object, for the DLL's kestrin.pdb.
add_compile_options(-g)
add_link_options(-Wl,/guard:cf -Wl,/dynamicbase -Wl,/nxcompat)
if(KESTRIN_WINDOWS_ARCH STREQUAL "x64")
  add_link_options(-Wl,/highentropyva)
endif()

set(KESTRIN_WINDOWS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/windows)

# What differs between the two processors. x86: C names carry a leading
# underscore and stdcall names an "@N" suffix, 64-bit arithmetic comes from
# ntdll.dll's helpers, and exception handlers are registered in the SafeSEH
# table. x64: plain names, and exceptions unwind by the .pdata tables.
if(KESTRIN_WINDOWS_ARCH STREQUAL "x64")
  set(KESTRIN_WINDOWS_BITS 64)
  set(KESTRIN_DLLTOOL_MACHINE i386:x86-64)
  set(KESTRIN_C_PREFIX "")
  set(KESTRIN_IMPORT_DLLS msvcrt)
  set(KESTRIN_SAFESEH "")
else()
  set(KESTRIN_WINDOWS_BITS 32)
  set(KESTRIN_DLLTOOL_MACHINE i386)
  set(KESTRIN_C_PREFIX _)
  set(KESTRIN_IMPORT_DLLS msvcrt ntdll)
  set(KESTRIN_SAFESEH -Wl,/safeseh)
endif()

# The runtime DLLs every Windows has, msvcrt.dll and, on x86, ntdll.dll, and
# version.dll for the version test: import libraries for exactly the names
# the DLL and the test programs use (windows/*.def, spelled for x86; the x64
# copy drops the "@N" suffixes). KESTRIN_IMPORT_LIBS: the runtime's.
set(KESTRIN_IMPORT_LIBS)
foreach(dll ${KESTRIN_IMPORT_DLLS} version)
  set(def ${KESTRIN_WINDOWS_DIR}/${dll}.def)
  if(KESTRIN_WINDOWS_ARCH STREQUAL "x64")
    file(READ ${def} names)
    string(REGEX REPLACE "@[0-9]+" "" names "${names}")
    set(def ${CMAKE_BINARY_DIR}/${dll}.def)
    file(WRITE ${def} "${names}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KESTRIN_WINDOWS_DIR}/${dll}.def)
  endif()
  set(lib ${CMAKE_BINARY_DIR}/${dll}.lib)
  add_custom_command(OUTPUT ${lib}
    COMMAND llvm-dlltool -k -m ${KESTRIN_DLLTOOL_MACHINE} -d ${def} -l ${lib}
    DEPENDS ${def}
    COMMENT "Import library for ${dll}.dll")
  if(NOT dll STREQUAL "version")
    list(APPEND KESTRIN_IMPORT_LIBS ${lib})
  endif()
endforeach()
set(KESTRIN_VERSION_LIB ${CMAKE_BINARY_DIR}/version.lib)
add_custom_target(kestrin_msvcrt_lib DEPENDS ${KESTRIN_IMPORT_LIBS} ${KESTRIN_VERSION_LIB})

# What MSVC's static runtime would add: operator new and delete, _purecall,
# type_info's virtual table, the stack cookie and the guard's pointers, and a
# load configuration that names them and, on x86, the SafeSEH table. The DLL
# and every test program link their own copy. An object library: the load
# configuration is referenced by no code, so it could not come from an
# archive.
add_library(kestrin_msvc_runtime OBJECT
  ${KESTRIN_WINDOWS_DIR}/Runtime.cpp ${KESTRIN_WINDOWS_DIR}/LoadConfig.c)
target_include_directories(kestrin_msvc_runtime PRIVATE include)
add_dependencies(kestrin_msvc_runtime kestrin_msvcrt_lib)
target_link_libraries(kestrin_msvc_runtime INTERFACE ${KESTRIN_IMPORT_LIBS}
  "-Wl,/alternatename:??_7type_info@@6B@=${KESTRIN_C_PREFIX}KestrinTypeInfoTable")

# The start-up code of the Windows test programs (console programs); they
# link kestrin_msvc_runtime beside it.
add_library(kestrin_msvc_program OBJECT ${KESTRIN_WINDOWS_DIR}/ProgramEntry.c)
target_link_libraries(kestrin_msvc_program INTERFACE
  -Wl,/entry:mainCRTStartup -Wl,/subsystem:console ${KESTRIN_SAFESEH})

# zlib, compiled by clang for the target so that its objects carry the
# SafeSEH marker like ours on x86 (a GCC-built zlib would force /safeseh:no). Its
# sources come from Debian's binutils-source package, whose binutils tarball
# holds zlib; only the inflating half is built.
include(${CMAKE_CURRENT_LIST_DIR}/WindowsZlib.cmake)

# fast_float (Debian's libfast-float-dev, header-only) through a folder of
# its own: /usr/include itself holds the Linux C headers.
set(KESTRIN_FAST_FLOAT_DIR /usr/include/fast_float CACHE PATH "fast_float's header folder")
set(KESTRIN_FAST_FLOAT_INCLUDE ${CMAKE_BINARY_DIR}/fast_float-include)
file(MAKE_DIRECTORY ${KESTRIN_FAST_FLOAT_INCLUDE})
file(CREATE_LINK ${KESTRIN_FAST_FLOAT_DIR} ${KESTRIN_FAST_FLOAT_INCLUDE}/fast_float SYMBOLIC)

# The library: every source of the layers, the same files the Linux build globs.
file(GLOB KESTRIN_WINDOWS_SOURCES CONFIGURE_DEPENDS
  src/core/*.cpp src/codecs/*.cpp src/objects/*.cpp src/document/*.cpp src/page/*.cpp src/api/*.cpp)
# The version resource, from the project's version (windows/kestrin.rc.in).
configure_file(${KESTRIN_WINDOWS_DIR}/kestrin.rc.in ${CMAKE_BINARY_DIR}/kestrin.rc @ONLY)
add_library(kestrin SHARED ${KESTRIN_WINDOWS_SOURCES} src/api/kestrin.def ${CMAKE_BINARY_DIR}/kestrin.rc)
target_include_directories(kestrin PUBLIC include PRIVATE src)
target_include_directories(kestrin SYSTEM PRIVATE ${KESTRIN_FAST_FLOAT_INCLUDE})
target_compile_definitions(kestrin PRIVATE KESTRIN_BUILDING_LIBRARY)
target_link_libraries(kestrin PRIVATE kestrin_zlib kestrin_msvc_runtime)
# No entry point: nothing in the library needs one (it has no static
# constructors, which tests/windows/check_pe.sh checks); SafeSEH kept on x86.
target_link_options(kestrin PRIVATE -Wl,/noentry ${KESTRIN_SAFESEH})
# Debug symbols: kestrin.pdb beside the DLL (every object carries CodeView
# debug information, -g above), so a host's debugger shows the library's
# frames; the DLL names it without the build folder's path. /debug would
# keep unreferenced and identical functions: /opt:ref and /opt:icf drop and fold
# them as without it.
target_link_options(kestrin PRIVATE -Wl,/debug -Wl,/pdbaltpath:%_PDB% -Wl,/opt:ref -Wl,/opt:icf)
set_target_properties(kestrin PROPERTIES PREFIX "" IMPORT_PREFIX "" IMPORT_SUFFIX ".lib")

include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake)

if(KESTRIN_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()
