// SPDX-License-Identifier: Apache-2.0
#include "core/CKestrinMemory.h"

#include "core/Errors.h"

// Passes each request to the host's table together with the client pointer, and throws when alloc
// or realloc gives null, so callers need no null check.
CKestrinMemoryImpl::CKestrinMemoryImpl(HostAllocatorTable* hostTable, void* clientData)
    : table(hostTable), client(clientData) {}

void* CKestrinMemoryImpl::Allocate(unsigned size) {
    void* block = table->alloc(size, client);
    // A host that answers null for size 0 makes an empty request throw too.
    if (!block) Kestrin::ThrowMemory();
    return block;
}

void* CKestrinMemoryImpl::Reallocate(void* block, unsigned size) {
    void* moved = table->realloc(block, size, client);
    if (!moved) Kestrin::ThrowMemory(); // the old block stays the caller's
    return moved;
}

int CKestrinMemoryImpl::Reserved() { return table->reserved(client); }

void CKestrinMemoryImpl::Free(void* block) { table->free(block, client); }
