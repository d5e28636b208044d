// SPDX-License-Identifier: Apache-2.0
// An owner for a buffer from the memory service: gives it back with Free
// when it goes out of scope, by any path. Throws nothing.
//
//   MemoryOwner<unsigned char> data(static_cast<unsigned char*>(theMemory->Allocate(n)));
#ifndef KESTRIN_CORE_MEMORYOWNER_H
#define KESTRIN_CORE_MEMORYOWNER_H

#include <memory>

#include "core/CKestrinMemory.h"

namespace Kestrin {

struct MemoryServiceFree {
    void operator()(void* block) const {
        if (block && theMemory) theMemory->Free(block);
    }
};

template <class T>
using MemoryOwner = std::unique_ptr<T, MemoryServiceFree>;

} // namespace Kestrin

#endif
