// SPDX-License-Identifier: Apache-2.0
// The shared library's own operator new and delete: a new-expression of the
// library that finds the heap exhausted throws PDFMemoryException, like the
// memory service, so that memory running out reaches a host as one of the
// library's exceptions and never as std::bad_alloc.
//
// Only the shared library links this file (not the layer libraries, whose
// test programs keep their own heap). Its version script (exports.map) makes
// every symbol but the seven exports local, these included: the library's
// new-expressions bind to them when it is linked, and the host's operator
// new, whatever it is, stays the host's. tests/host/check_exports.sh checks
// that the library neither exports nor imports an operator new or delete.
// The Windows DLL has the same functions in windows/Runtime.cpp, which its
// test programs share.
#if !defined(_WIN32)

#  include <cstdlib>
#  include <new>

#  include "core/Errors.h"

namespace {

// A block of at least one byte, so that new of 0 bytes gives a distinct
// pointer; null when the heap is exhausted.
void* Block(std::size_t size) noexcept { return std::malloc(size ? size : 1); }

void* BlockOrThrow(std::size_t size) {
    if (void* block = Block(size)) return block;
    Kestrin::ThrowMemory();
}

} // namespace

void* operator new(std::size_t size) { return BlockOrThrow(size); }
void* operator new[](std::size_t size) { return BlockOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Block(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Block(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

#endif
