// SPDX-License-Identifier: Apache-2.0
// A set of 64-bit keys (object numbers, references) for the walks that must
// notice a node seen before: open addressing with linear probing, its table
// from the memory service. Needs no C++ runtime, unlike the node containers.
//
// Insert throws PDFMemoryException when the memory service runs out or the
// table would exceed kMaxKeySetSlots; Contains does not throw.
#ifndef KESTRIN_CORE_KEYSET_H
#define KESTRIN_CORE_KEYSET_H

#include <cstdint>

class CKestrinMemory;

namespace Kestrin {

class KeySet {
public:
    // The table comes from memory (borrowed).
    explicit KeySet(CKestrinMemory& memoryService) : memory(memoryService) {}
    ~KeySet();
    KeySet(const KeySet&) = delete;
    KeySet& operator=(const KeySet&) = delete;

    // True when key was not in the set before.
    bool Insert(uint64_t key);
    bool Contains(uint64_t key) const;
    unsigned Count() const { return count + (hasZero ? 1u : 0u); }

private:
    unsigned Slot(uint64_t key) const;
    void Grow();

    CKestrinMemory& memory;
    // 0 marks an empty slot; the key 0 itself is held apart.
    uint64_t* slots = nullptr;
    unsigned capacity = 0; // a power of two, or 0
    unsigned count = 0;    // keys in slots
    bool hasZero = false;
};

} // namespace Kestrin

#endif
