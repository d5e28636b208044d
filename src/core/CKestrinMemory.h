// SPDX-License-Identifier: Apache-2.0
// The allocator for data buffers: forwards to the host allocator table and
// turns an exhausted allocator into PDFMemoryException. Allocate and
// Reallocate throw PDFMemoryException; Free throws nothing. The document
// context makes one per open file and hands it to what allocates: the
// objects that own buffers keep it, to give them back.
#ifndef KESTRIN_CORE_CKESTRINMEMORY_H
#define KESTRIN_CORE_CKESTRINMEMORY_H

#include <cstddef>
#include <cstdint>

#include "core/HostTables.h"
#include "core/Limits.h"

class CKestrinMemory {
public:
    virtual ~CKestrinMemory() {}
    virtual void* Allocate(unsigned size) = 0;                // never null; throws
    virtual void* Reallocate(void* block, unsigned size) = 0; // never null; throws
    virtual int Reserved() = 0;
    virtual void Free(void* block) = 0;
};

class CKestrinMemoryImpl : public CKestrinMemory {
public:
    CKestrinMemoryImpl(HostAllocatorTable* table, void* client);
    void* Allocate(unsigned size) override;
    void* Reallocate(void* block, unsigned size) override;
    int Reserved() override;
    void Free(void* block) override;
    void SetClientData(void* data) { client = data; }

    HostAllocatorTable* table; // borrowed
    void* client;
};

// Whether count elements of elementSize bytes make a block of at most
// kMaxByteSize bytes.
inline bool BlockFits(uint64_t count, size_t elementSize) { return count <= Kestrin::kMaxByteSize / elementSize; }

#endif
