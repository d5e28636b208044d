// SPDX-License-Identifier: Apache-2.0
// An owner for a buffer from a memory service: gives it back to that
// service with Free when it goes out of scope, by any path. Throws nothing.
//
//   MemoryOwner<unsigned char> data = OwnBlock(memory, static_cast<unsigned char*>(memory.Allocate(n)));
#ifndef KESTRIN_CORE_MEMORYOWNER_H
#define KESTRIN_CORE_MEMORYOWNER_H

#include <memory>

#include "core/CKestrinMemory.h"

namespace Kestrin {

// The service the block came from. It has no default: an owner made
// without one does not build, rather than leak its block.
struct MemoryServiceFree {
    explicit MemoryServiceFree(CKestrinMemory& service) : memory(&service) {}
    void operator()(void* block) const {
        if (block) memory->Free(block);
    }

    CKestrinMemory* memory;
};

template <class T>
using MemoryOwner = std::unique_ptr<T, MemoryServiceFree>;

// block (from memory, or null) owned.
template <class T>
MemoryOwner<T> OwnBlock(CKestrinMemory& memory, T* block) {
    return MemoryOwner<T>(block, MemoryServiceFree(memory));
}

} // namespace Kestrin

#endif
