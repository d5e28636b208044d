# Cross-compiles for 32-bit Windows with Microsoft's C++ ABI: clang for the
# target i686-pc-windows-msvc, lld-link, and mingw-w64's C headers. Used as
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/i686-windows-msvc.cmake
# The C++ headers are the header-only parts of the mingw-w64 libstdc++ headers
# (templates, constants, C wrappers); nothing of a C++ runtime is linked, so
# anything of the standard library that needs one fails to link.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(KESTRIN_WINDOWS_TARGET i686-pc-windows-msvc)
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
file(GLOB KESTRIN_MINGW_CXX_INCLUDE /usr/lib/gcc/i686-w64-mingw32/*-win32/include/c++)
list(GET KESTRIN_MINGW_CXX_INCLUDE 0 KESTRIN_MINGW_CXX_INCLUDE)

# -fgnuc-version: mingw-w64's headers expect a GNU compiler; _X86_ is what
# the mingw compiler defines for this processor; SSE2 arithmetic, as every
# Windows since 8 requires, gives doubles without x87 extended precision.
set(KESTRIN_WINDOWS_FLAGS "-fgnuc-version=12 -D_X86_=1 -D__CRT__NO_INLINE=1 -D__USE_MINGW_ANSI_STDIO=0 -msse2 -mfpmath=sse -isystem ${KESTRIN_MINGW_INCLUDE}")
set(CMAKE_C_FLAGS_INIT "${KESTRIN_WINDOWS_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem ${KESTRIN_MINGW_CXX_INCLUDE} -isystem ${KESTRIN_MINGW_CXX_INCLUDE}/i686-w64-mingw32 ${KESTRIN_WINDOWS_FLAGS}")
# Nothing of a default runtime: each program names the import libraries it uses.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib -Wl,/nodefaultlib")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib -Wl,/nodefaultlib")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
