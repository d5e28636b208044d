# SPDX-License-Identifier: Apache-2.0
# Cross-compiles for Windows with Microsoft's C++ ABI: clang for the MSVC
# target of the processor, lld-link, and mingw-w64's C headers. Included by
# the two toolchain files, which name the processor in KESTRIN_WINDOWS_ARCH:
#   cmake/i686-windows-msvc.cmake    x86, the 32-bit DLL (build-windows)
#   cmake/x86_64-windows-msvc.cmake  x64, the 64-bit DLL (build-windows64)
# The C++ headers are the header-only parts of the mingw-w64 libstdc++ headers
# (templates, constants, C wrappers); nothing of a C++ runtime is linked, so
# anything of the standard library that needs one fails to link.
set(CMAKE_SYSTEM_NAME Windows)

# -D_X86_ / -D_AMD64_: what the mingw compiler defines for the processor. On
# x86, SSE2 arithmetic, as every Windows since 8 requires, gives doubles
# without x87 extended precision; x64 has nothing else. On x64 the libstdc++
# headers expect the compiler to name its 128-bit integer, as g++ does.
if(KESTRIN_WINDOWS_ARCH STREQUAL "x64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
  set(KESTRIN_WINDOWS_TARGET x86_64-pc-windows-msvc)
  set(KESTRIN_MINGW_TRIPLE x86_64-w64-mingw32)
  set(KESTRIN_ARCH_FLAGS "-D_AMD64_=1 -D__GLIBCXX_TYPE_INT_N_0=__int128 -D__GLIBCXX_BITSIZE_INT_N_0=128")
elseif(KESTRIN_WINDOWS_ARCH STREQUAL "x86")
  set(CMAKE_SYSTEM_PROCESSOR x86)
  set(KESTRIN_WINDOWS_TARGET i686-pc-windows-msvc)
  set(KESTRIN_MINGW_TRIPLE i686-w64-mingw32)
  set(KESTRIN_ARCH_FLAGS "-D_X86_=1 -msse2 -mfpmath=sse")
else()
  message(FATAL_ERROR "KESTRIN_WINDOWS_ARCH is x86 or x64, not '${KESTRIN_WINDOWS_ARCH}'")
endif()

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${KESTRIN_WINDOWS_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${KESTRIN_WINDOWS_TARGET})
set(CMAKE_LINKER lld-link)
set(CMAKE_AR llvm-ar)
set(CMAKE_RANLIB llvm-ranlib)
set(CMAKE_RC_COMPILER llvm-rc)
# The compiler checks cannot link: there is no C runtime import library yet.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(KESTRIN_MINGW_INCLUDE /usr/share/mingw-w64/include)
file(GLOB KESTRIN_MINGW_CXX_INCLUDE /usr/lib/gcc/${KESTRIN_MINGW_TRIPLE}/*-win32/include/c++)
if(NOT KESTRIN_MINGW_CXX_INCLUDE)
  message(FATAL_ERROR "mingw-w64's C++ headers for ${KESTRIN_MINGW_TRIPLE} not found: apt-get install g++-mingw-w64-${KESTRIN_MINGW_TRIPLE}")
endif()
list(GET KESTRIN_MINGW_CXX_INCLUDE 0 KESTRIN_MINGW_CXX_INCLUDE)

# -fgnuc-version: mingw-w64's headers expect a GNU compiler.
set(KESTRIN_WINDOWS_FLAGS "-fgnuc-version=12 ${KESTRIN_ARCH_FLAGS} -D__CRT__NO_INLINE=1 -D__USE_MINGW_ANSI_STDIO=0 -isystem ${KESTRIN_MINGW_INCLUDE}")
set(CMAKE_C_FLAGS_INIT "${KESTRIN_WINDOWS_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem ${KESTRIN_MINGW_CXX_INCLUDE} -isystem ${KESTRIN_MINGW_CXX_INCLUDE}/${KESTRIN_MINGW_TRIPLE} ${KESTRIN_WINDOWS_FLAGS}")
# Nothing of a default runtime: each program names the import libraries it uses.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib -Wl,/nodefaultlib")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib -Wl,/nodefaultlib")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
