# The 32-bit Windows build (toolchain cmake/i686-windows-msvc.cmake): the DLL
# kestrin.dll with its import library kestrin.lib, built from the same
# sources as the Linux library, and the Windows test programs, which CTest
# runs under Wine. Everything lands in the top of the build folder, so each
# program finds kestrin.dll beside it.
enable_language(C)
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

set(KESTRIN_WINDOWS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/windows)

# The runtime DLLs every Windows has, msvcrt.dll and ntdll.dll: import
# libraries for exactly the names the DLL and the test programs use
# (windows/*.def).
set(KESTRIN_IMPORT_LIBS)
foreach(dll msvcrt ntdll)
  set(lib ${CMAKE_BINARY_DIR}/${dll}.lib)
  add_custom_command(OUTPUT ${lib}
    COMMAND llvm-dlltool -k -m i386 -d ${KESTRIN_WINDOWS_DIR}/${dll}.def -l ${lib}
    DEPENDS ${KESTRIN_WINDOWS_DIR}/${dll}.def
    COMMENT "Import library for ${dll}.dll")
  list(APPEND KESTRIN_IMPORT_LIBS ${lib})
endforeach()
add_custom_target(kestrin_msvcrt_lib DEPENDS ${KESTRIN_IMPORT_LIBS})

# What MSVC's static runtime would add: operator new and delete, _purecall,
# type_info's virtual table, and a load configuration that points at the
# SafeSEH table. The DLL and every test program link their own copy.
# An object library: the load configuration is referenced by no code, so it
# could not come from an archive.
add_library(kestrin_msvc_runtime OBJECT
  ${KESTRIN_WINDOWS_DIR}/Runtime.cpp ${KESTRIN_WINDOWS_DIR}/LoadConfig.c)
target_include_directories(kestrin_msvc_runtime PRIVATE include)
add_dependencies(kestrin_msvc_runtime kestrin_msvcrt_lib)
target_link_libraries(kestrin_msvc_runtime INTERFACE ${KESTRIN_IMPORT_LIBS}
  "-Wl,/alternatename:??_7type_info@@6B@=_KestrinTypeInfoTable")

# The start-up code of the Windows test programs (console programs); they
# link kestrin_msvc_runtime beside it.
add_library(kestrin_msvc_program OBJECT ${KESTRIN_WINDOWS_DIR}/ProgramEntry.c)
target_link_libraries(kestrin_msvc_program INTERFACE
  -Wl,/entry:mainCRTStartup -Wl,/subsystem:console -Wl,/safeseh)

# zlib, compiled by clang for the target so that its objects carry the
# SafeSEH marker like ours (a GCC-built zlib would force /safeseh:no). Its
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
  src/core/*.cpp src/objects/*.cpp src/document/*.cpp src/streams/*.cpp src/page/*.cpp src/api/*.cpp)
add_library(kestrin SHARED ${KESTRIN_WINDOWS_SOURCES} src/api/kestrin.def)
target_include_directories(kestrin PUBLIC include PRIVATE src)
target_include_directories(kestrin SYSTEM PRIVATE ${KESTRIN_FAST_FLOAT_INCLUDE})
target_compile_definitions(kestrin PRIVATE KESTRIN_BUILDING_LIBRARY)
target_link_libraries(kestrin PRIVATE kestrin_zlib kestrin_msvc_runtime)
# No entry point: nothing in the library needs one (it has no static
# constructors, which tests/windows/check_pe.sh checks); SafeSEH kept.
target_link_options(kestrin PRIVATE -Wl,/noentry -Wl,/safeseh)
set_target_properties(kestrin PROPERTIES PREFIX "" IMPORT_PREFIX "" IMPORT_SUFFIX ".lib")

if(KESTRIN_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()
