# SPDX-License-Identifier: Apache-2.0
# The 64-bit Windows DLL (Microsoft's C++ ABI, target x86_64-pc-windows-msvc):
#   cmake -S . -B build-windows64 -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-windows-msvc.cmake
set(KESTRIN_WINDOWS_ARCH x64)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsToolchain.cmake)
