// SPDX-License-Identifier: Apache-2.0
// A table indexed by object number whose memory follows the numbers stored
// in it, not the highest number a file may name: slots come in zeroed
// blocks of kSparseTableBlock from the memory service, each made when a
// number in it is first stored, and the directory of blocks grows (by
// doubling) to the highest block stored. A file that names object 8,000,000
// alone costs one block and a directory of 62,500 pointers, not a slot for
// every number below it. Needs no C++ runtime.
//
// At throws PDFMemoryException when the memory service runs out; nothing
// else throws. T must be a plain type whose all-zero bytes are its empty
// value.
#ifndef KESTRIN_CORE_SPARSETABLE_H
#define KESTRIN_CORE_SPARSETABLE_H

#include <cstring>

#include "core/CKestrinMemory.h"

namespace Kestrin {

// Slots of one block: small enough that a number stored alone costs little,
// large enough that a dense table costs a directory pointer per 128 slots.
constexpr unsigned kSparseTableBlock = 128;

template <class T>
class SparseTable {
public:
    // Blocks and directory come from memory (borrowed).
    explicit SparseTable(CKestrinMemory& memoryService) : memory(memoryService) {}
    ~SparseTable() { Clear(); }
    SparseTable(const SparseTable&) = delete;
    SparseTable& operator=(const SparseTable&) = delete;

    // Gives every block and the directory back.
    void Clear() {
        for (unsigned i = 0; i < blockCount; ++i) {
            if (blocks[i]) memory.Free(blocks[i]);
        }
        if (blocks) memory.Free(blocks);
        blocks = nullptr;
        blockCount = 0;
    }

    // The slot of number, made (zeroed, with its block) when needed.
    T* At(unsigned number) {
        const unsigned block = number / kSparseTableBlock;
        if (block >= blockCount) Grow(block + 1);
        T*& slots = blocks[block];
        if (!slots) {
            slots = static_cast<T*>(memory.Allocate(kSparseTableBlock * static_cast<unsigned>(sizeof(T))));
            std::memset(static_cast<void*>(slots), 0, kSparseTableBlock * sizeof(T));
        }
        return slots + number % kSparseTableBlock;
    }

    // The slot of number, or null when nothing in its block was stored.
    const T* Find(unsigned number) const {
        const unsigned block = number / kSparseTableBlock;
        if (block >= blockCount || !blocks[block]) return nullptr;
        return blocks[block] + number % kSparseTableBlock;
    }

    // The first number at or after from whose block holds slots, or end
    // when there is none below end: walks pass over the unstored ranges.
    unsigned NextStored(unsigned from, unsigned end) const {
        while (from < end) {
            const unsigned block = from / kSparseTableBlock;
            if (block >= blockCount) return end;
            if (blocks[block]) return from;
            from = (block + 1) * kSparseTableBlock;
        }
        return end;
    }

private:
    void Grow(unsigned needed) {
        unsigned grown = blockCount < 16 ? 16 : blockCount * 2;
        if (grown < needed) grown = needed;
        const unsigned bytes = grown * static_cast<unsigned>(sizeof(T*));
        T** table = static_cast<T**>(blocks ? memory.Reallocate(blocks, bytes) : memory.Allocate(bytes));
        std::memset(static_cast<void*>(table + blockCount), 0, (grown - blockCount) * sizeof(T*));
        blocks = table;
        blockCount = grown;
    }

    CKestrinMemory& memory;
    T** blocks = nullptr;
    unsigned blockCount = 0; // directory entries
};

} // namespace Kestrin

#endif
