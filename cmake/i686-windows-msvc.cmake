# SPDX-License-Identifier: Apache-2.0
# The 32-bit Windows DLL (Microsoft's C++ ABI, target i686-pc-windows-msvc):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/i686-windows-msvc.cmake
set(KESTRIN_WINDOWS_ARCH x86)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsToolchain.cmake)
